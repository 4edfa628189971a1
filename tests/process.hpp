// Running a built program as a child process, for the program tests.
#pragma once

#include <string>
#include <vector>

namespace testproc {

struct Result {
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  int status = -1;  // the exit status, or 128 + the signal that ended it
};

// Runs `path` with `args` (argv[0] is `path`), standard input empty, and waits
// for it to end.
Result RunProgram(const std::string& path, const std::vector<std::string>& args);

// `text` with every check duration such as "(0.01s)" written as "(X.XXs)".
std::string MaskDurations(std::string text);

}  // namespace testproc
