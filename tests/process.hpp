// Running a built program as a child process, for the program tests.
#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace testproc {

struct Result {
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  int status = -1;  // the exit status, or 128 + the signal that ended it
};

// Runs `path` with `args` (argv[0] is `path`), standard input empty, and waits
// for it to end; one that runs past a minute is killed.
Result RunProgram(const std::string& path, const std::vector<std::string>& args);

// What can go wrong around a program run by RunFaulty.
struct Faults {
  std::string stdoutFile;  // when set, standard output is this file (such as /dev/full)
  // Standard output is read up to this many lines, then its reading end is closed.
  std::size_t readLines = std::numeric_limits<std::size_t>::max();
  bool sigpipeIgnored = false;  // the program starts with SIGPIPE ignored, not defaulted
  std::chrono::milliseconds limit{60'000};  // the program is killed after running this long
};

struct FaultyResult : Result {
  bool killed = false;  // the limit ran out and the program was killed
};

// Runs `path` with `args` under `faults`.
FaultyResult RunFaulty(const std::string& path, const std::vector<std::string>& args,
                       const Faults& faults);

// `text` with every check duration such as "(0.01s)" written as "(X.XXs)".
std::string MaskDurations(std::string text);

}  // namespace testproc
