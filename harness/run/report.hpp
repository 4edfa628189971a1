// Every line and note that the harness writes. The runner and the ends of the
// process decide when something is written; these functions and texts decide what it
// says. Each line is a Pieces, so that making it allocates nothing and the ends of
// the process can use them. `marker` starts the harness's own lines: 0x16 in
// test2json mode, otherwise empty.
#pragma once

#include <pthread.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "harness/parse/duration.hpp"
#include "harness/run/pieces.hpp"
#include "harness/run/session.hpp"
#include "utils/call_stack.hpp"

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

// --- the reports of the ends of a run ---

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

// The watchdog's note on standard error when it ends an end at its bound.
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
// Resource temporarily unavailable", "cannot make the watchdog's timer: ...".
std::string ThreadStartFailure(std::string_view purpose, std::string_view reason);
std::string TimerFailure(std::string_view timer, std::string_view reason);

// One trace of a report: a heading line, and the calls of a thread.
struct ReportTrace {
  std::span<const std::string_view> heading = {};  // such as "runner:\n"; may be empty
  const utils::Frames* frames = nullptr;
  bool thrown = false;  // taken where something thrown ended the thread
  // Written, with a newline, in place of the calls where there are none.
  std::string_view missing = kNoAnswer;
};

// What an end writes: lines on standard output after what it holds, then the fixed
// lines of the report and its traces on standard error.
struct Report {
  std::span<const std::string_view> out = {};
  std::span<const std::string_view> err = {};
  std::span<const ReportTrace> traces = {};
};

// What escaped a thread of the run, read where it escaped.
struct StopFacts {
  std::string_view text;
  utils::Frames frames;
  bool thrown = false;       // the frames were taken inside the throw of what escaped
  pthread_t thread{};        // the thread it escaped
  std::string_view purpose;  // that thread's, as a heading names it
};

// The report of a stop: on standard output the failed result line of the check it
// ended, where it escaped the check's own thread (which reads the held output), then
// on standard error its head and its trace, under the thread's name where the
// thread is the harness's own.
class StopReport {
 public:
  StopReport(std::string_view marker, const StopFacts& stop, const Snapshot& snapshot,
             std::chrono::steady_clock::time_point claimed);
  StopReport(const StopReport&) = delete;
  StopReport& operator=(const StopReport&) = delete;
  Report View() const;

 private:
  bool inCheck_;
  Pieces result_;
  Pieces head_;
  Pieces heading_;
  ReportTrace trace_;
};

// The timeout's report: its head with the check that standard output shows as
// running (`shown`), then that check's trace as the limit found it, and the runner's.
// A check that `atLimit` does not show, or whose thread had not started, has a note
// in place of its trace.
class TimeoutReport {
 public:
  TimeoutReport(Duration limit, bool listsRunning, const Snapshot& atLimit,
                const std::optional<RunningCheck>& shown,
                std::chrono::steady_clock::time_point claimed);
  TimeoutReport(const TimeoutReport&) = delete;
  TimeoutReport& operator=(const TimeoutReport&) = delete;
  Report View() const;

 private:
  bool running_;
  Pieces head_;
  Pieces checkHeading_;
  Pieces runnerHeading_;
  ReportTrace traces_[2];
};

}  // namespace harness
