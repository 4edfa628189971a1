// What sets one check program apart from another: data, not code.
#pragma once

#include <string_view>

namespace harness {

// Optional parts of the command line and the reports.
struct Features {
  bool skipFlag = false;             // -test.skip: a pattern of checks not to run
  bool fullPathFlag = false;         // -test.fullpath: logs name the full source path
  bool test2json = false;            // -test.v=test2json: machine-readable verbose mode
  bool coverDirFlag = false;         // -test.coverdir: accepted, names a directory
  bool timeoutListsRunning = false;  // the timeout report lists the running checks
};

// Every optional part on: what the tests and the fixture program exercise.
inline constexpr Features kAllFeatures{.skipFlag = true,
                                       .fullPathFlag = true,
                                       .test2json = true,
                                       .coverDirFlag = true,
                                       .timeoutListsRunning = true};

struct Program {
  std::string_view packagePath;  // heads benchmark reports ("pkg: ...")
  Features features;
};

}  // namespace harness
