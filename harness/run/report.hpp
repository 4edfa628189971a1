// Every line and report that the harness writes, and the statuses it ends with. The
// runner, the alarm and the stop handler decide when something is written; these
// functions decide what it says. Lines go into Pieces, so building them allocates
// nothing and the ends of the process can use them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "harness/parse/duration.hpp"
#include "harness/run/pieces.hpp"

namespace harness {

enum class ExitStatus : int {
  pass = 0,  // every check passed; also -h and -test.list
  fail = 1,  // a check failed, or a pattern is invalid
  stop = 2,  // a stop, the timeout, or a flag error
};

// "=== RUN   name\n", after `marker`: 0x16 in test2json mode, otherwise empty.
void StartLine(Pieces& out, std::string_view marker, std::string_view name);

// "--- PASS: name (0.01s)\n" or "--- FAIL: ...".
void ResultLine(Pieces& out, std::string_view marker, bool passed, std::string_view name,
                Duration elapsed);

// "PASS\n" or "FAIL\n".
void Verdict(Pieces& out, std::string_view marker, bool failed);

// "-test.shuffle 12345\n".
void ShuffleLine(Pieces& out, std::string_view marker, std::int64_t seed);

// "testing: warning: no tests to run\n".
void NoTestsWarning(Pieces& out, std::string_view marker);

// "testing: invalid regexp in -test.list (%q): reason\n".
std::string InvalidListPattern(std::string_view pattern, std::string_view reason);

// "testing: invalid regexp for -test.run %q: reason\n", for `flag`.
std::string InvalidPattern(std::string_view marker, std::string_view flag, std::string_view pattern,
                           std::string_view reason);

// The head of a stop's report on standard error. A stop inside a check reads
// "panic: text [recovered]\n\tpanic: text\n\n"; one on the harness's own threads
// "panic: text\n\n".
void StopHead(Pieces& out, std::string_view text, bool inCheck);

// A check that was running when the timeout fired: its name and how long it had run.
struct RunningFacts {
  std::string_view name;
  Duration elapsed;
};

// The head of the timeout's report: "panic: test timed out after 1m0s", with
// `listsRunning` "\nrunning tests:" and "\n\tname (3s)" for the running check (to the
// nearest second), then an empty line.
void TimeoutHead(Pieces& out, Duration limit, bool listsRunning,
                 const std::optional<RunningFacts>& running);

// The line above one thread's trace: "check TestPart1:\n", "runner:\n".
void TraceHeading(Pieces& out, std::string_view thread, std::string_view check = {});

}  // namespace harness
