// What the program tests expect the programs to write, each text written once: the
// harness's lines, the heads of its reports and the notes in them, and what the
// fixture's checks print. Durations are masked, as MaskDurations writes them.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace testproc {

// The path that the compiler records for the project's file `fromRoot` ("tests/..."),
// which the mismatch report's Error Trace shows: absolute, or as a prefix map wrote
// it. Derived as the harness derives its source root, from the path recorded for
// this header.
inline std::string RecordedPath(std::string_view fromRoot) {
  constexpr std::string_view kThisFile = "tests/programs/expected.hpp";
  const std::string_view recorded = std::source_location::current().file_name();
  return std::string(recorded.substr(0, recorded.size() - kThisFile.size())) +
         std::string(fromRoot);
}

// day16-check's and day22-check's checks passing in verbose mode.
inline const std::string kRunPart1 = "=== RUN   TestPart1\n--- PASS: TestPart1 (0.XXs)\n";
inline const std::string kRunPart2 = "=== RUN   TestPart2\n--- PASS: TestPart2 (0.XXs)\n";

inline const std::string kNoTests = "testing: warning: no tests to run\n";

// The error of the unclosed pattern "(" given to -test.run.
inline const std::string kUnclosedRunPattern =
    "testing: invalid regexp for -test.run \"(\": missing ): (\n";

// The first line of the usage list of the program run as `program`.
inline std::string UsageHead(std::string_view program) {
  return "Usage of " + std::string(program) + ":\n";
}

// The head of the report of a stop inside a check, up to its trace.
inline std::string StopHead(std::string_view text) {
  return "panic: " + std::string(text) + " [recovered]\n\tpanic: " + std::string(text) + "\n\n";
}

// The first line of the timeout's report, without its newline.
inline std::string TimeoutHead(std::string_view limit) {
  return "panic: test timed out after " + std::string(limit);
}

// What a report writes where it has no calls of a thread to show: the thread did not
// answer when asked for them, or had not started.
inline const std::string kNoAnswer = "(no answer)";
inline const std::string kNotStarted = "(its thread had not started)";

// What the watchdog writes when it ends an end at its bound.
inline const std::string kCutShortNote = "\n(cut short: an end of the process takes 1s at most)\n";

// The line that ends a trace cut at the most calls that it holds.
inline const std::string kOuterCallsNotShown = "    ... (outer calls not shown)\n";

// The fixture's TestPass: what it prints, and its run in verbose mode.
inline const std::string kTestPassPrints = "output 1 of -2\n";
inline const std::string kTestPassVerbose =
    "=== RUN   TestPass\n" + kTestPassPrints + "--- PASS: TestPass (0.XXs)\n";

// The fixture's TestStop: what standard output shows, and the stop's text.
inline const std::string kTestStopOut = "before the stop\n--- FAIL: TestStop (0.XXs)\n";
inline const std::string kTestStopText = R"(ParseInt: parsing "12x": invalid syntax)";

// The six report lines of a mismatch of two integers at `line` of the fixture (or of
// the project's file `fromRoot`).
inline std::string IntegerReport(int line, std::string_view test, std::string_view expected,
                                 std::string_view actual,
                                 std::string_view fromRoot = "tests/programs/fixture_check.cpp") {
  const std::string where = std::to_string(line);
  const std::string_view base = fromRoot.substr(fromRoot.rfind('/') + 1);
  return "    " + std::string(base) + ":" + where + ": \n" + "        \tError Trace:\t" +
         RecordedPath(fromRoot) + ":" + where + "\n" + "        \tError:      \tNot equal: \n" +
         "        \t            \texpected: " + std::string(expected) + "\n" +
         "        \t            \tactual  : " + std::string(actual) + "\n" +
         "        \tTest:       \t" + std::string(test) + "\n";
}

}  // namespace testproc
