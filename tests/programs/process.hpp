// Running a built program as a child process, for the program tests.
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace testproc {

struct Result {
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  int status = -1;  // the exit status, or 128 + the signal that ended it
  int signal = 0;   // the signal that ended the program, or 0 when it exited
};

// Runs `path` with `args` (argv[0] is `path`), standard input empty, and waits
// for it to end; one that runs past a minute is killed.
Result RunProgram(const std::string& path, const std::vector<std::string>& args);

// What can go wrong around a program run by RunFaulty.
struct Faults {
  std::string stdoutFile;  // when set, standard output is this file (such as /dev/full)
  // Standard output is read up to this many lines, then its reading end is closed
  // (for 0, before the program starts).
  std::size_t readLines = std::numeric_limits<std::size_t>::max();
  bool stallStdout = false;  // standard output is not read until the program ended
  // When set, standard output is read up to this many bytes, then not until the
  // program ended.
  std::size_t readBytesThenStall = 0;
  bool stallStderr = false;  // standard error is not read until the program ended
  bool fillStderr = false;   // standard error is a full pipe from the start, and stalls
  std::string stderrFile;    // when set, standard error is appended to this file
  // When set, the reading end of standard output is closed this long after the start
  // (a stalled reader that then goes away).
  std::chrono::milliseconds closeStdoutAfter{0};
  std::size_t readBytesPerSecond = 0;  // when set, standard output is read this slowly
  bool stdoutNonBlocking = false;      // the program's standard output is non-blocking
  bool stderrJoinsStdout = false;      // as 2>&1: both go to one pipe, read into `out`
  bool stderrClosed = false;           // the reading end of standard error is closed at once
  bool sigpipeIgnored = false;         // the program starts with SIGPIPE ignored, not defaulted
  // Once standard output or standard error holds `signalWhen`, or `signalAfter` after
  // the start, these signals are sent, one right after another or `signalGap` apart.
  std::string signalWhen;
  std::chrono::milliseconds signalAfter{0};
  std::vector<int> signals;
  std::chrono::milliseconds signalGap{0};
  std::string shellSetup;        // when set, run by /bin/sh after these commands (ulimit ...)
  std::vector<std::string> env;  // NAME=value entries added to the environment
  std::chrono::milliseconds limit{60'000};  // the program is killed after running this long
  // When set, standard input is a pipe that gives no data and is closed this long
  // after standard output or standard error first holds `holdStdinFrom`, a text that
  // the program writes once it waits for its input.
  std::chrono::milliseconds holdStdin{0};
  std::string holdStdinFrom;
  // With `readBytesThenStall`: standard output is read again from this long after the
  // start (a reader that stalls and then resumes).
  std::chrono::milliseconds resumeStdoutAfter{0};
  // Standard output is a pipe grown to 1 MiB and full from the start, and stalls.
  bool fillStdout = false;
  // When not -1, the program's standard output or standard error is this descriptor
  // of the test's (a pty, a socket), which the test reads itself.
  int stdoutFd = -1;
  int stderrFd = -1;
  std::vector<int> blockedSignals;  // blocked in the program from its start
  // Once standard output or standard error holds `watchWhen`, `watch(pid, sofar)` runs,
  // with what the program has written so far, while the program's pipes wait.
  std::string watchWhen;
  std::function<void(pid_t pid, const Result& sofar)> watch;
};

struct FaultyResult : Result {
  bool killed = false;                   // the limit ran out and the program was killed
  std::chrono::milliseconds elapsed{0};  // from start until the program ended
  // With `holdStdin`: from when `holdStdinFrom` was read until standard input was
  // closed, or 0 when it never was.
  std::chrono::nanoseconds stdinHeld{0};
};

// Faults as `set` makes them from the defaults, the program killed after 30 s (a
// ceiling that only a hang reaches), so that a case names only what it changes.
template <typename Set>
Faults FaultsWith(Set&& set) {
  Faults f;
  f.limit = std::chrono::seconds(30);
  set(f);
  return f;
}

// Runs `path` with `args` under `faults`.
FaultyResult RunFaulty(const std::string& path, const std::vector<std::string>& args,
                       const Faults& faults);

// The names of the checks that a verbose run's output `out` started, in order, from
// its "=== RUN   " lines.
std::vector<std::string> StartedChecks(std::string_view out);

// `text` with the hundredths of every check duration such as "(0.01s)" written as
// "(0.XXs)"; the seconds before the point stay, since they do not vary in a short check.
std::string MaskDurations(std::string text);

// `text` with each trace, a run of lines "N# call at file:line", written as the one
// line "<frames>": what the frames hold varies with the build. The line that ends a
// trace cut short stays.
std::string MaskTraces(std::string_view text);

}  // namespace testproc
