// Every line and note that the harness writes: the runner and the ends of the process
// decide when something is written, these functions and texts what it says. Each
// line is a Pieces, so that making it allocates nothing and the ends of the process
// can use them. `marker` starts the harness's own lines: 0x16 in test2json mode,
// otherwise empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "harness/parse/duration.hpp"
#include "harness/run/lines/pieces.hpp"

namespace harness {

// --- the lines of a run ---

// "=== RUN   name\n".
Pieces StartLine(std::string_view marker, std::string_view name);

// "--- PASS: name (0.01s)\n" or "--- FAIL: ...", then `held`, the check's held output.
Pieces ResultLine(std::string_view marker, bool passed, std::string_view name, Duration elapsed,
                  std::string_view held = {});

// "PASS\n" or "FAIL\n".
Pieces Verdict(std::string_view marker, bool failed);

// "-test.shuffle 12345\n".
Pieces ShuffleLine(std::string_view marker, std::int64_t seed);

// "testing: warning: no tests to run\n".
Pieces NoTestsWarning(std::string_view marker);

// "testing: invalid regexp in -test.list (\"(\"): reason\n", where `quoted` is the
// pattern as utils::Quote writes it.
Pieces InvalidListPattern(std::string_view marker, std::string_view quoted,
                          std::string_view reason);

// "testing: invalid regexp for -test.run \"(\": reason\n", for `flag`, where `quoted`
// is the pattern as utils::Quote writes it.
Pieces InvalidPattern(std::string_view marker, std::string_view flag, std::string_view quoted,
                      std::string_view reason);

// --- the heads and notes of the reports of the ends of a run ---

// The head of a stop's report on standard error. A stop inside a check reads
// "panic: text [recovered]\n\tpanic: text\n\n"; one on the harness's own threads
// "panic: text\n\n".
Pieces StopHead(std::string_view text, bool inCheck);

// A check that was running when the timeout fired: its name and how long it had run.
struct RunningFacts {
  std::string_view name;
  Duration elapsed;
};

// The head of the timeout's report: "panic: test timed out after 1m0s", with
// `listsRunning` "\nrunning tests:" and "\n\tname (3s)" for the running check (to the
// nearest second), then an empty line.
Pieces TimeoutHead(Duration limit, bool listsRunning, const std::optional<RunningFacts>& running);

// The line above one thread's trace: "check TestPart1:\n", "runner:\n".
Pieces TraceHeading(std::string_view thread, std::string_view check = {});

// Written, on a line of its own, in place of a trace without calls: the thread did
// not answer the request for them; the check's thread had not started yet; or what
// escaped carried none.
inline constexpr std::string_view kNoAnswer = "(no answer)";
inline constexpr std::string_view kNotStarted = "(its thread had not started)";
inline constexpr std::string_view kNoCalls = "(no calls)";

// In place of a trace that could not be made: "(no trace: REASON)\n\n", the reason
// being what was thrown, or kUnknownFailure.
Pieces NoTrace(std::string_view reason);
inline constexpr std::string_view kUnknownFailure = "unknown failure";
// The same, from a fault while it was made, written by a signal handler.
inline constexpr std::string_view kTraceFaulted = "(no trace: making it failed)\n\n";

// The note on standard error of an end that its bound cut short.
inline constexpr std::string_view kCutShort =
    "\n(cut short: an end of the process takes 1s at most)\n";

// A run that has too little memory to prepare its own end.
inline constexpr std::string_view kNoMemoryToStart =
    "panic: out of memory before the run could start\n";

// The texts of what escaped a thread without being a stop or a standard exception.
inline constexpr std::string_view kTerminateWithoutException =
    "terminate called without an exception";
inline constexpr std::string_view kUnknownException = "unknown exception";

// The texts of the harness's own stops: "cannot start a thread for TestPart1:
// Resource temporarily unavailable"; a step of the run's setup that failed, "cannot
// make the watchdog's timer: ...".
std::string ThreadStartFailure(std::string_view purpose, std::string_view reason);
std::string SetupFailure(std::string_view step, std::string_view reason);

}  // namespace harness
