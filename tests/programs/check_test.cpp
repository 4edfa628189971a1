// The check programs as their users see them: run as processes, with stdout,
// stderr and exit status compared exactly (durations masked).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "expected.hpp"
#include "process.hpp"
#include "programs.hpp"
#include "source_line.hpp"

namespace {

using testproc::IntegerReport;
using testproc::kNoTests;
using testproc::kOuterCallsNotShown;
using testproc::kRunPart1;
using testproc::kRunPart2;
using testproc::kTestPassPrints;
using testproc::kTestPassVerbose;
using testproc::kTestStopOut;
using testproc::kTestStopText;
using testproc::kUnclosedRunPattern;
using testproc::MaskDurations;
using testproc::MaskTraces;
using testproc::RunProgram;
using testproc::StartedChecks;
using testproc::StopHead;
using testproc::TimeoutHead;
using testproc::UsageHead;
using namespace std::chrono_literals;

using testproc::kDay16;
using testproc::kDay22;
using testproc::kFixture;
// SANITIZED must be defined by the build as a value that converts to bool. It is read in one
// place, where the timeout cases that preload a library are skipped.
constexpr bool kSanitized = SANITIZED;

// The line of the fixture's source that holds `code`.
int fixtureLine(std::string_view code) { return testproc::SourceLine(FIXTURE_SOURCE, code); }

// The line of the Equal call in TestMismatch.
int mismatchLine() {
  // The static makes the source search happen once per test process, on the first call. The call
  // is found by its text, so it may move within the fixture, but rewording it there means
  // rewording it here.
  static const int line = fixtureLine("harness::Equal(t, std::int64_t{46}, std::int64_t{51});");
  return line;
}

// The pattern is not anchored, so it selects TestPass and TestMismatch by a part of their names.
// Without -test.v a passing check leaves only what it printed, and a failed one adds its result
// line and then its report. A failed check gives status 1, while a stop or a timeout gives 2.
TEST(FixtureProgram, MismatchFailsThatCheckAndTheRunGoesOn) {
  const auto r = RunProgram(kFixture, {"-test.run", "Pass|Mismatch"});
  EXPECT_EQ(MaskDurations(r.out),
            kTestPassPrints + "before the mismatch\n--- FAIL: TestMismatch (0.XXs)\n" +
                IntegerReport(mismatchLine(), "TestMismatch", "46", "51") + "FAIL\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

// The order differs from the quiet run above: with -test.v the report comes before the result
// line, without it after.
TEST(FixtureProgram, VerboseWritesTheReportBetweenStartAndResult) {
  const auto r = RunProgram(kFixture, {"-test.v", "-test.run=Mismatch"});
  EXPECT_EQ(MaskDurations(r.out), "=== RUN   TestMismatch\nbefore the mismatch\n" +
                                      IntegerReport(mismatchLine(), "TestMismatch", "46", "51") +
                                      "--- FAIL: TestMismatch (0.XXs)\nFAIL\n");
  EXPECT_EQ(r.status, 1);
}

// Two selected checks and two passes would make four starts. The exact comparison allows one, so
// neither TestLists nor the second pass may begin once TestMismatch has failed.
TEST(FixtureProgram, FailFastStartsNoFurtherCheck) {
  const auto r = RunProgram(
      kFixture, {"-test.failfast", "-test.v", "-test.count=2", "-test.run=Mismatch|Lists"});
  EXPECT_EQ(MaskDurations(r.out), "=== RUN   TestMismatch\nbefore the mismatch\n" +
                                      IntegerReport(mismatchLine(), "TestMismatch", "46", "51") +
                                      "--- FAIL: TestMismatch (0.XXs)\nFAIL\n");
  EXPECT_EQ(r.status, 1);
}

// Without this flag the report names the bare file, as the exact comparisons above show. With it
// the path is the one recorded when the fixture was compiled, which RecordedPath supplies.
TEST(FixtureProgram, FullPathNamesTheWholeSourcePath) {
  const auto r = RunProgram(kFixture, {"-test.fullpath", "-test.run=Mismatch"});
  EXPECT_NE(r.out.find("    " + testproc::RecordedPath("tests/programs/fixture_check.cpp") + ":" +
                       std::to_string(mismatchLine()) + ": \n"),
            std::string::npos)
      << r.out;
}

TEST(FixtureProgram, TextsGetADiffSection) {
  const auto r = RunProgram(kFixture, {"-test.run=Texts"});
  EXPECT_NE(r.out.find("        \t            \tDiff:\n"
                       "        \t            \t--- Expected\n"
                       "        \t            \t+++ Actual\n"
                       "        \t            \t@@ -2,3 +2,3 @@\n"
                       "        \t            \t b\n"
                       "        \t            \t-c\n"
                       "        \t            \t+X\n"
                       "        \t            \t d\n"
                       "        \tTest:       \tTestTexts\n"
                       "        \tMessages:   \tgrids differ\n"),
            std::string::npos)
      << r.out;
}

// TestHang is selected as well, but a stop ends the whole process, so it must never start. Were
// the run to go on into it, RunProgram would kill the program after a minute and the status would
// differ.
TEST(FixtureProgram, StopEndsTheProcessWithItsReport) {
  const auto r = RunProgram(kFixture, {"-test.run=Pass|Stop|Hang"});
  EXPECT_EQ(MaskDurations(r.out), kTestPassPrints + kTestStopOut);
  // Only the head is compared exactly, up to and including the first empty line, since the frames
  // below it vary. Without an empty line, npos + 2 wraps round to 1, so a single character is
  // compared and the test fails instead of throwing.
  EXPECT_EQ(r.err.substr(0, r.err.find("\n\n") + 2), StopHead(kTestStopText));
  EXPECT_NE(r.err.find("utils::MustAtoi"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("atoi.cpp:"), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 2);
}

TEST(FixtureProgram, StopsAfterALogAndOffTheCheckThread) {
  struct Stop {
    std::string check;
    std::string out;  // durations masked
    std::string err;  // traces masked
  };
  const Stop cases[] = {
      // What the check logged before the stop follows its result line.
      {"TestLogsThenStops",
       "--- FAIL: TestLogsThenStops (0.XXs)\n    fixture_check.cpp:" +
           std::to_string(fixtureLine("t.LogError(\"logged before the stop\"")) +
           ": logged before the stop\n",
       StopHead(R"(ParseInt: parsing "after the log": invalid syntax)") + "<frames>\n\n"},
      // A stop on a thread that is not the check's is the harness's own: no result
      // line, and the trace says which thread it was.
      {"TestStopOnAHarnessThread", "",
       R"(panic: ParseInt: parsing "on the helper": invalid syntax)"
       "\n\nthe helper:\n<frames>\n\n"},
  };
  for (const Stop& c : cases) {
    SCOPED_TRACE(c.check);
    // The anchors matter because several fixture checks have similar names. An unanchored
    // TestStop, for example, would also select TestStopTwoDeep.
    const auto r = RunProgram(kFixture, {"-test.run=^" + c.check + "$"});
    EXPECT_EQ(MaskDurations(r.out), c.out);
    EXPECT_EQ(MaskTraces(r.err), c.err) << r.err;
    EXPECT_EQ(r.status, 2);
  }
}

TEST(FixtureProgram, TimeoutListsTheRunningCheckAndTracesIt) {
  // Reading the debug information for the first trace may outlast the end's bound on
  // a busy machine under a sanitizer, and the watchdog then cuts the report short
  // after the check's heading, as a bounded end does; the trace is sought over a few
  // runs.
  testproc::Result r;
  // At most three runs are made, and the first whose report is not cut short is kept. If all three
  // are cut short, the last one goes to the comparisons below and fails there.
  for (int run = 0; run < 3; ++run) {
    r = RunProgram(kFixture, {"-test.run=Hang", "-test.timeout=200ms"});
    if (!r.err.ends_with(testproc::kCutShortNote)) break;
  }
  EXPECT_EQ(r.out, "hanging\n");
  // The check's trace, then the runner's.
  EXPECT_EQ(
      MaskTraces(r.err),
      TimeoutHead("200ms") +
          "\nrunning tests:\n\tTestHang (0s)\n\ncheck TestHang:\n<frames>\n\nrunner:\n<frames>\n\n")
      << r.err;
  // Masking replaces the frames, so the raw text is searched for the check's own frame, parameters
  // included.
  EXPECT_NE(r.err.find("TestHang(harness::T&) at"), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 2);
}

// A timeout whose report has no calls of the running check to show.
struct MissingTrace {
  // This becomes the last part of the test's name through the generator given at the
  // instantiation, so it must be unique among the cases and use only letters, digits and
  // underscores.
  std::string what;
  std::string check;
  std::vector<std::string> env;  // a library preloaded: not under the sanitizers
  // The line expected under the check's heading, where its frames would otherwise stand.
  std::string note;

  // GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. Without
  // it a failure would print the struct as raw bytes.
  friend void PrintTo(const MissingTrace& c, std::ostream* os) { *os << c.what; }
};

class TimeoutWithoutTrace : public testing::TestWithParam<MissingTrace> {};

// The report keeps its usual shape when the check's calls cannot be had: the heading, the note in
// place of the frames, an empty line, then the runner's trace. Each case runs one check, with a
// limit of 100 ms that is shown as 0s after rounding.
TEST_P(TimeoutWithoutTrace, NotesWhyOnALineOfItsOwn) {
  const MissingTrace& c = GetParam();
  if (kSanitized && !c.env.empty()) {
    GTEST_SKIP() << "the sanitizers' runtimes must come first in the process";
  }
  testproc::Faults faults;
  faults.env = c.env;
  const auto r = testproc::RunFaulty(
      kFixture, {"-test.v", "-test.run=^" + c.check + "$", "-test.timeout=100ms"}, faults);
  // Only the start line is expected: a timeout ends the process without a result line for the
  // check it interrupted.
  EXPECT_EQ(r.out, "=== RUN   " + c.check + "\n");
  EXPECT_EQ(MaskTraces(r.err), TimeoutHead("100ms") + "\nrunning tests:\n\t" + c.check +
                                   " (0s)\n\ncheck " + c.check + ":\n" + c.note +
                                   "\n\nrunner:\n<frames>\n\n")
      << r.err;
  EXPECT_EQ(r.status, 2);
}

// The lambda names each test after its `what`, so the first is
// Threads/TimeoutWithoutTrace.NotesWhyOnALineOfItsOwn/no_answer. The stack size handed to the
// preloaded library is 8 * 1024 * 1024 = 8388608 bytes and has to agree with the stacks the
// harness gives its check threads.
INSTANTIATE_TEST_SUITE_P(
    Threads, TimeoutWithoutTrace,
    testing::Values(
        // Its thread blocks every signal, so it cannot answer for its calls.
        MissingTrace{"no_answer", "TestBlocksSignals", {}, testproc::kNoAnswer},
        // Its thread is held before it starts; the checks' threads have 8 MiB stacks.
        MissingTrace{"not_started",
                     "TestPass",
                     {std::string("LD_PRELOAD=") + HELD_THREADS_PRELOAD, "HELD_STACK_SIZE=8388608"},
                     testproc::kNotStarted}),
    [](const testing::TestParamInfo<MissingTrace>& c) { return c.param.what; });

// In this mode the byte 0x16 marks the lines that the runner writes, while the checks' own output
// stays unmarked. Standard error joins standard output, so the stop's report is looked for in
// r.out and r.err must be empty.
TEST(FixtureProgram, Test2jsonMarksRunnerLinesAndJoinsStderr) {
  const auto r = RunProgram(kFixture, {"-test.v=test2json", "-test.run=Pass|Stop"});
  EXPECT_EQ(r.err, "");
  // The comparison ends where the panic text begins, which also shows that the result line of
  // TestStop is written before the report. If there is no panic text, find gives npos, the whole
  // output is compared and the next expectation fails too.
  EXPECT_EQ(MaskDurations(r.out.substr(0, r.out.find("panic: "))),
            "\x16=== RUN   TestPass\noutput 1 of -2\n\x16--- PASS: TestPass (0.XXs)\n"
            "\x16=== RUN   TestStop\nbefore the stop\n\x16--- FAIL: TestStop (0.XXs)\n");
  EXPECT_NE(r.out.find("panic: ParseInt"), std::string::npos);
  EXPECT_EQ(r.status, 2);
}

struct SeededOrder {
  std::string program;
  std::string seed;
  std::vector<std::string> order;  // the checks started, in order

  // Shows the program without its directory. For a path with no slash, rfind gives npos and npos +
  // 1 is 0, so the whole name is kept.
  friend void PrintTo(const SeededOrder& c, std::ostream* os) {
    *os << c.program.substr(c.program.rfind('/') + 1) << " -test.shuffle=" << c.seed;
  }
};

class ShuffleSeed : public testing::TestWithParam<SeededOrder> {};

// A seed gives one order, every time; the orders are the programs' own, so that a
// change in the shuffle shows. Seeds 2 and 3 give different orders, so that a seed
// off by one either way changes one of them.
// The fixture is left out: a seed's order depends on the whole table, which grows.
TEST_P(ShuffleSeed, GivesItsOwnOrderEveryRun) {
  const SeededOrder& c = GetParam();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const auto r = RunProgram(c.program, {"-test.v", "-test.shuffle=" + c.seed});
    // The seed line must come first and be followed at once by the first start line. Only the
    // first 100 characters are shown on failure, because the Day 16 program prints many thousands
    // of lines.
    EXPECT_TRUE(r.out.starts_with("-test.shuffle " + c.seed + "\n=== RUN")) << r.out.substr(0, 100);
    EXPECT_EQ(StartedChecks(r.out), c.order);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ShuffleSeed,
                         testing::Values(SeededOrder{kDay22, "2", {"TestPart2", "TestPart1"}},
                                         SeededOrder{kDay22, "3", {"TestPart1", "TestPart2"}},
                                         SeededOrder{kDay16, "2", {"TestPart2", "TestPart1"}},
                                         SeededOrder{kDay16, "3", {"TestPart1", "TestPart2"}}));

struct ShuffledTable {
  std::string program;
  std::vector<std::string> checks;  // the checks run, in table order
};

class Shuffle : public testing::TestWithParam<ShuffledTable> {};

// Runs the listed checks under seeds 1, 2, 3 and so on, and marks a check as moved once some seed
// starts it at another place than its place in the table. A shuffle that always left one entry
// alone, such as the first or the last, would be caught here.
TEST_P(Shuffle, SomeSeedMovesEachCheck) {
  const ShuffledTable& c = GetParam();
  std::string run;
  // Builds one anchored alternation, so that just the listed checks run: TestPart1 and TestPart2
  // give ^(TestPart1|TestPart2)$.
  for (const std::string& check : c.checks) run += (run.empty() ? "^(" : "|") + check;
  run += ")$";
  std::vector<bool> moved(c.checks.size(), false);
  // Stops as soon as every check has moved, so 50 seeds are run only when some check keeps its
  // place.
  for (int seed = 1; seed <= 50 && std::ranges::count(moved, false) > 0; ++seed) {
    const std::string s = std::to_string(seed);
    SCOPED_TRACE("seed " + s);
    const auto r = RunProgram(c.program, {"-test.v", "-test.run=" + run, "-test.shuffle=" + s});
    ASSERT_TRUE(r.out.starts_with("-test.shuffle " + s + "\n=== RUN")) << r.out.substr(0, 100);
    const std::vector<std::string> order = StartedChecks(r.out);
    // This has to hold before the loop below: it guarantees that each started name is in the
    // table. An unknown name would make find return the end, and its index would lie outside
    // `moved`.
    ASSERT_TRUE(std::ranges::is_permutation(order, c.checks)) << testing::PrintToString(order);
    for (std::size_t place = 0; place < order.size(); ++place) {
      // For the order TestPart2, TestPart1, place 0 holds the check with table index 1 and place 1
      // the one with index 0. Both differ from their places, so both are marked.
      const auto inTable = std::ranges::find(c.checks, order[place]) - c.checks.begin();
      if (static_cast<std::size_t>(inTable) != place)
        moved[static_cast<std::size_t>(inTable)] = true;
    }
  }
  for (std::size_t i = 0; i < c.checks.size(); ++i) {
    EXPECT_TRUE(moved[i]) << c.checks[i] << " keeps its place for every seed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Shuffle,
    testing::Values(ShuffledTable{kFixture, {"TestPass", "TestMismatch", "TestTexts", "TestLists"}},
                    ShuffledTable{kDay22, {"TestPart1", "TestPart2"}}));

TEST(FixtureProgram, ALaterPassLeavesTheRunFailed) {
  const std::string mismatch = "before the mismatch\n--- FAIL: TestMismatch (0.XXs)\n" +
                               IntegerReport(mismatchLine(), "TestMismatch", "46", "51");
  // Over these seeds TestMismatch runs before TestPass, and after it.
  std::set<bool> mismatchFirst;
  // Every seed must give the same failed verdict, whichever check comes last. The set collects
  // which order each seed gave, so that the test cannot pass on a single order.
  for (int seed = 1; seed <= 8; ++seed) {
    const std::string s = std::to_string(seed);
    SCOPED_TRACE("seed " + s);
    const auto r =
        RunProgram(kFixture, {"-test.shuffle=" + s, "-test.run=^(TestPass|TestMismatch)$"});
    // Compares the positions of the two checks' first output. Should one of them be missing, its
    // position is npos, and the exact comparison below reports the failure.
    const bool first = r.out.find("before the mismatch") < r.out.find(kTestPassPrints);
    mismatchFirst.insert(first);
    EXPECT_EQ(MaskDurations(r.out),
              "-test.shuffle " + s + "\n" +
                  (first ? mismatch + kTestPassPrints : kTestPassPrints + mismatch) + "FAIL\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
  }
  // Two elements mean that both true and false were seen, so TestPass did run after the failure at
  // least once.
  EXPECT_EQ(mismatchFirst.size(), 2u) << "the seeds ran the two checks in one order only";
}

TEST(FixtureProgram, VerbosePassWritesTheOutputBetweenItsLines) {
  const auto r = RunProgram(kFixture, {"-test.v", "-test.run=^TestPass$"});
  EXPECT_EQ(MaskDurations(r.out), kTestPassVerbose + "PASS\n");
  EXPECT_EQ(r.status, 0);
}

// `text`, written as "%d.%02d", in hundredths; none when it is written otherwise.
std::optional<std::int64_t> hundredths(std::string_view text) {
  const std::size_t point = text.find('.');
  const auto digits = [](std::string_view part) {
    // At most nine digits are accepted, so neither stoll nor the multiplication by 100 below can
    // overflow.
    return !part.empty() && part.size() < 10 &&
           std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
  };
  // The size test asks for exactly two digits after the point: 1.32 has its point at 1 and size 4
  // = 1 + 3, while 1.3 has size 3 and is refused.
  if (point == std::string_view::npos || !digits(text.substr(0, point)) ||
      text.size() != point + 3 || !digits(text.substr(point + 1))) {
    return std::nullopt;
  }
  // For example, 1.32 gives 1 * 100 + 32 = 132. The leading zero in 0.05 does no harm, since stoll
  // reads in base ten, and the result is 5.
  return std::stoll(std::string(text.substr(0, point))) * 100 +
         std::stoll(std::string(text.substr(point + 1)));
}

// The check ends only when its standard input closes, so holding the input open sets a known lower
// bound on its running time. The time of the whole run is the upper bound, and the figure on the
// result line has to fall between them.
TEST(FixtureProgram, ResultLineShowsHowLongTheCheckRan) {
  testproc::Faults faults;
  // A hold of 1320 ms is not a whole number of seconds, so a figure cut to seconds, 1.00, would
  // fall below the lower bound.
  faults.holdStdin = 1320ms;
  // The hold is tied to this line of output, so the time the program takes to start is not
  // mistaken for the check's running time.
  faults.holdStdinFrom = "waiting\n";
  faults.limit = 30s;
  const auto r =
      testproc::RunFaulty(kFixture, {"-test.v", "-test.run=^TestWaitsForInput$"}, faults);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "waiting\n");
  const std::string head = "=== RUN   TestWaitsForInput\n--- PASS: TestWaitsForInput (";
  const std::string tail = "s)\nPASS\n";
  // Must be an ASSERT: the subtraction in the next statement is unsigned and would wrap round if
  // the output were shorter than the head and tail together.
  ASSERT_TRUE(r.out.starts_with(head) && r.out.ends_with(tail)) << r.out;
  const std::string shown = r.out.substr(head.size(), r.out.size() - head.size() - tail.size());
  const std::optional<std::int64_t> seconds = hundredths(shown);
  ASSERT_TRUE(seconds.has_value()) << shown;
  // The check began before it said "waiting" and ended after its input closed, within
  // the run; what the line shows is that to the nearest hundredth.
  const std::chrono::nanoseconds least = r.stdinHeld, most = r.elapsed + 1ms;
  // Despite its name, `seconds` holds hundredths of a second, hence the factor of 10 ms: 132
  // stands for 1320 ms. Rounding to the nearest hundredth moves a time by at most 5 ms, which is
  // the margin allowed on both sides.
  EXPECT_GE(*seconds * 10ms, least - 5ms) << shown;
  EXPECT_LE(*seconds * 10ms, most + 5ms) << shown;
}

// 700 ms is shown as 1s, whereas the limits of 100 and 200 ms in the other tests are shown as 0s.
// Cutting the fraction off instead of rounding would give 0s here as well.
TEST(FixtureProgram, TimeoutRoundsTheRunningTimeToTheNearestSecond) {
  const auto r = RunProgram(kFixture, {"-test.run=^TestHang$", "-test.timeout=700ms"});
  EXPECT_TRUE(
      r.err.starts_with("panic: test timed out after 700ms\nrunning tests:\n\tTestHang (1s)\n\n"))
      << r.err.substr(0, 200);
  EXPECT_EQ(r.status, 2);
}

TEST(FixtureProgram, FailFastEndsEvenEndlessPasses) {
  // The count is 2^64 - 1, the largest that 64 unsigned bits hold, so the passes would not end by
  // themselves in any useful time. The limit of 20 seconds turns a failure to stop into `killed`
  // instead of a test that hangs.
  const auto r = testproc::RunFaulty(
      kFixture, {"-test.failfast", "-test.count=18446744073709551615", "-test.run=Mismatch"}, [] {
        testproc::Faults faults;
        faults.limit = std::chrono::seconds(20);
        return faults;
      }());
  EXPECT_FALSE(r.killed) << "the passes went on";
  EXPECT_EQ(MaskDurations(r.out), "before the mismatch\n--- FAIL: TestMismatch (0.XXs)\n" +
                                      IntegerReport(mismatchLine(), "TestMismatch", "46", "51") +
                                      "FAIL\n");
  EXPECT_EQ(r.status, 1);
}

TEST(FixtureProgram, Test2jsonFramesEveryHarnessLine) {
  // Standard error joins standard output, so the order of warning and verdict shows.
  const auto r =
      RunProgram(kFixture, {"-test.v=test2json", "-test.run=Nothing", "-test.shuffle=5"});
  // A hexadecimal escape takes in every hex digit that follows it. The text after \x16 must
  // therefore not begin with 0-9, a-f or A-F; a line starting with FAIL would need its literal
  // split after the escape.
  EXPECT_EQ(r.out, "\x16-test.shuffle 5\n\x16testing: warning: no tests to run\n\x16PASS\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  const auto invalid = RunProgram(kFixture, {"-test.v=test2json", "-test.run=("});
  // An invalid pattern gives this one marked line and no verdict. Its status is 1, unlike an
  // invalid flag, which ends with 2.
  EXPECT_EQ(invalid.out, "\x16" + kUnclosedRunPattern);
  EXPECT_EQ(invalid.status, 1);
}

TEST(Day22Program, TimeoutListsTheRunningCheck) {
  // The alarm may come between two checks, when none is running; over a few runs it
  // comes during one.
  bool listed = false;
  for (int run = 0; run < 20 && !listed; ++run) {
    // A million passes keep the program busy well beyond the 100 ms limit, so the timeout is what
    // ends it.
    const auto r = RunProgram(kDay22, {"-test.timeout=100ms", "-test.count=1000000"});
    ASSERT_EQ(r.status, 2);
    const std::string text = "panic: test timed out after 100ms\nrunning tests:";
    ASSERT_TRUE(r.err.starts_with(text)) << r.err.substr(0, 200);
    const std::string_view rest = std::string_view(r.err).substr(text.size());
    listed =
        rest.starts_with("\n\tTestPart1 (0s)\n\n") || rest.starts_with("\n\tTestPart2 (0s)\n\n");
    // With no check running the list is empty and an empty line follows the heading directly. This
    // is accepted, but it does not count as the listing that the test waits for.
    if (!listed) {
      EXPECT_TRUE(rest.starts_with("\n\n")) << r.err.substr(0, 200);
    }
  }
  EXPECT_TRUE(listed);
}

TEST(Day22Program, PassesQuietly) {
  const auto r = RunProgram(kDay22, {});
  EXPECT_EQ(r.out, "PASS\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

struct Selection {
  std::vector<std::string> args;
  std::string out;  // with durations masked
  std::string err;
  int status;
};

class Day22Selects : public testing::TestWithParam<Selection> {};

// Standard output, standard error and status are all compared in full, so a case also shows that
// nothing else is written, such as a warning on the wrong stream.
TEST_P(Day22Selects, RunsWhatTheFlagsSelect) {
  const auto r = RunProgram(kDay22, GetParam().args);
  EXPECT_EQ(MaskDurations(r.out), GetParam().out);
  EXPECT_EQ(r.err, GetParam().err);
  EXPECT_EQ(r.status, GetParam().status);
}

// Reading of flags ends at the first plain word or at --, so in the cases with stray and -- the
// later -test.run=Part2 has no effect and both parts run. Patterns are compiled even when
// -test.count=0 leaves nothing to run, so a bad one still fails. When no check matches, the run
// ends at once even with the largest count.
INSTANTIATE_TEST_SUITE_P(
    Flags, Day22Selects,
    testing::Values(
        Selection{{"-test.v"}, kRunPart1 + kRunPart2 + "PASS\n", "", 0},
        Selection{{"--test.v=true", "-test.run", "Part2"}, kRunPart2 + "PASS\n", "", 0},
        Selection{{"-test.v", "-test.skip=Part1"}, kRunPart2 + "PASS\n", "", 0},
        Selection{{"-test.v", "-test.count=2"},
                  kRunPart1 + kRunPart2 + kRunPart1 + kRunPart2 + "PASS\n",
                  "",
                  0},
        Selection{{"-test.count=0"}, "PASS\n", kNoTests, 0},
        Selection{{"-test.run=Nothing"}, "PASS\n", kNoTests, 0},
        Selection{{"-test.run=Nothing", "-test.count=18446744073709551615"}, "PASS\n", kNoTests, 0},
        Selection{{"-test.list=."}, "TestPart1\nTestPart2\n", "", 0},
        Selection{{"-test.list", "2$"}, "TestPart2\n", "", 0},
        Selection{{"-test.v", "-test.timeout=1m"}, kRunPart1 + kRunPart2 + "PASS\n", "", 0},
        Selection{{"-test.v", "stray", "-test.run=Part2"}, kRunPart1 + kRunPart2 + "PASS\n", "", 0},
        Selection{{"-test.v", "--", "-test.run=Part2"}, kRunPart1 + kRunPart2 + "PASS\n", "", 0},
        Selection{{"-test.list=("},
                  "",
                  "testing: invalid regexp in -test.list (\"(\"): missing ): (\n",
                  1},
        Selection{{"-test.run=a(b"},
                  "",
                  "testing: invalid regexp for -test.run \"a(b\": missing ): a(b\n",
                  1},
        Selection{{"-test.skip=[z-a]"},
                  "",
                  "testing: invalid regexp for -test.skip \"[z-a]\": invalid character class "
                  "range: z-a\n",
                  1},
        Selection{{"-test.count=0", "-test.run=("}, "", kUnclosedRunPattern, 1},
        // The seed line comes first, then the patterns are compiled.
        Selection{{"-test.shuffle=5", "-test.run=("}, "-test.shuffle 5\n", kUnclosedRunPattern, 1},
        Selection{{"-test.shuffle=5", "-test.skip=("},
                  "-test.shuffle 5\n",
                  "testing: invalid regexp for -test.skip \"(\": missing ): (\n",
                  1},
        // In test2json mode standard error joins standard output for the list too.
        Selection{{"-test.v=test2json", "-test.list=("},
                  "\x16testing: invalid regexp in -test.list (\"(\"): missing ): (\n",
                  "",
                  1}));

struct FlagError {
  std::vector<std::string> args;
  std::string firstLine;
};

class Day22FlagErrors : public testing::TestWithParam<FlagError> {};

TEST_P(Day22FlagErrors, WriteTheErrorAndTheUsageList) {
  const auto r = RunProgram(kDay22, GetParam().args);
  EXPECT_EQ(r.out, "");
  // The error must be the whole first line, and the usage list must begin on a line of its own
  // somewhere after it. The rest of the list is not compared here.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), GetParam().firstLine + "\n");
  EXPECT_NE(r.err.find("\n" + UsageHead(kDay22)), std::string::npos);
  EXPECT_EQ(r.status, 2);
}

// A flag that needs a value takes the next argument even if it begins with a dash, so -1 is
// reported as a bad count and not as an unknown flag. Two leading dashes are accepted, as the
// --test.v case of the selections shows, but three are bad syntax.
INSTANTIATE_TEST_SUITE_P(
    Flags, Day22FlagErrors,
    testing::Values(
        FlagError{{"-test.bogus"}, "flag provided but not defined: -test.bogus"},
        FlagError{{"---test.v"}, "bad flag syntax: ---test.v"},
        FlagError{{"-test.run"}, "flag needs an argument: -test.run"},
        FlagError{
            {"-test.count=x"},
            R"(invalid value "x" for flag -test.count: ParseUint: parsing "x": invalid syntax)"},
        FlagError{
            {"-test.count", "-1"},
            R"(invalid value "-1" for flag -test.count: ParseUint: parsing "-1": invalid syntax)"},
        FlagError{
            {"-test.timeout=5"},
            R"(invalid value "5" for flag -test.timeout: ParseDuration: missing unit in duration "5")"},
        FlagError{
            {"-test.shuffle=sometimes"},
            R"(invalid value "sometimes" for flag -test.shuffle: want "off", "on" or an integer seed)"},
        FlagError{
            {"-test.v=maybe"},
            R"(invalid boolean value "maybe" for -test.v: ParseBool: parsing "maybe": invalid syntax)"}));

// Help goes to standard error like the list after a flag error, but it has no error line before
// it, so the usage heading comes first, and the status is 0 instead of 2.
TEST(Day22Program, HelpWritesTheUsageListAndSucceeds) {
  for (const char* flag : {"-h", "-help", "--help"}) {
    const auto r = RunProgram(kDay22, {flag});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), UsageHead(kDay22)) << flag;
    for (const char* listed : {"-test.run", "-test.skip", "-test.fullpath", "-test.coverdir"}) {
      EXPECT_NE(r.err.find(std::string("\n  ") + listed), std::string::npos) << listed;
    }
    EXPECT_EQ(r.status, 0);
  }
}

// The run must look as it would with -test.v=test2json alone: the other flags are read and leave
// the output unchanged.
TEST(Day22Program, AcceptsTheFlagsItDoesNotUse) {
  const auto r =
      RunProgram(kDay22, {"-test.short", "-test.cpu=1,2", "-test.parallel=4",
                          "-test.benchtime=100x", "-test.coverdir=/tmp/cover", "-test.paniconexit0",
                          "-test.fullpath=false", "-test.v=test2json"});
  EXPECT_EQ(MaskDurations(r.out),
            "\x16=== RUN   TestPart1\n\x16--- PASS: TestPart1 (0.XXs)\n"
            "\x16=== RUN   TestPart2\n\x16--- PASS: TestPart2 (0.XXs)\n"
            "\x16PASS\n");
  EXPECT_EQ(r.status, 0);
}

// Lines printed by one simulation of the 10-by-10 sample: 1000 * (R + 2) + 2R + 3.
constexpr std::size_t kSimulationLines = 1000 * (10 + 2) + 2 * 10 + 3;

// Counts newline characters, so a last line without one would not be counted.
std::size_t countLines(std::string_view text) { return std::ranges::count(text, '\n'); }

TEST(Day16Program, VerboseRunPrintsEachTraceBetweenItsStartAndResultLines) {
  const auto r = RunProgram(kDay16, {"-test.v"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string out = MaskDurations(r.out);
  const std::size_t run1 = out.find("=== RUN   TestPart1\n");
  // The checks' durations depend on the build (a sanitized one is slower).
  const std::size_t pass1 = out.find("--- PASS: TestPart1 (");
  const std::size_t run2 = out.find("=== RUN   TestPart2\n");
  const std::size_t pass2 = out.find("--- PASS: TestPart2 (");
  ASSERT_EQ(run1, 0u);
  // The chain of comparisons ends with pass2 != npos. As each position is smaller than the next,
  // this proves that all four were found, which the substr calls below rely on.
  ASSERT_TRUE(run1 < pass1 && pass1 < run2 && run2 < pass2 && pass2 != std::string::npos);
  // The first start line is 20 characters long with its newline, so the first trace begins at
  // index 20. A row of the layout is 11 characters: ten tiles and a newline.
  const std::string_view text(out);
  // The 1 is the start line. One simulation prints 1000 * 12 + 20 + 3 = 12023 lines, so 12024 are
  // expected up to the result line. TestPart2 runs 40 simulations, which makes 480921.
  EXPECT_EQ(countLines(text.substr(run1, pass1 - run1)), 1 + kSimulationLines);
  EXPECT_EQ(countLines(text.substr(run2, pass2 - run2)), 1 + 40 * kSimulationLines);
  // Every trace opens with the layout and the header line.
  EXPECT_EQ(text.substr(20, 11), ".-.....|..\n");
  EXPECT_NE(text.find("\n\nr: 10 c: 10 tiles: 100\n0 : 1 : 0\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with(".XXs)\nPASS\n"));
  // The text "\nPASS\n" is 6 characters long. The first newline after the last result line being
  // at size - 6 means that nothing stands between that line and the verdict.
  EXPECT_EQ(text.find('\n', pass2), text.size() - 6);
}

TEST(Day16Program, DefaultRunPrintsTheTracesThenPass) {
  const auto r = RunProgram(kDay16, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // 1 simulation for TestPart1 and 40 for TestPart2 give 41 * 12023 lines, and the verdict adds
  // one: 492944.
  EXPECT_EQ(countLines(r.out), 41 * kSimulationLines + 1);
  EXPECT_TRUE(r.out.ends_with("\n\nPASS\n"));
  EXPECT_EQ(r.out.find("--- "), std::string::npos);
}

TEST(Day16Program, RunSelectsAndListNamesChecks) {
  const auto part2 = RunProgram(kDay16, {"-test.run=Part2"});
  EXPECT_EQ(part2.status, 0);
  EXPECT_EQ(countLines(part2.out), 40 * kSimulationLines + 1);
  const auto list = RunProgram(kDay16, {"-test.list=."});
  EXPECT_EQ(list.out, "TestPart1\nTestPart2\n");
  EXPECT_EQ(list.status, 0);
}

// The programs are built with different sets of features: the Day 22 program accepts each of these
// flags, and here they must fail like flags that do not exist. For -test.v the flag is known, but
// the value test2json is read as a plain boolean.
TEST(Day16Program, RefusesTheFlagsOfTheOtherProgram) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"-test.skip=x", "flag provided but not defined: -test.skip"},
      {"-test.fullpath", "flag provided but not defined: -test.fullpath"},
      {"-test.coverdir=x", "flag provided but not defined: -test.coverdir"},
      {"-test.v=test2json",
       R"(invalid boolean value "test2json" for -test.v: ParseBool: parsing "test2json": invalid syntax)"},
  };
  for (const auto& [flag, line] : cases) {
    const auto r = RunProgram(kDay16, {flag});
    EXPECT_EQ(r.out, "") << flag;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), line) << flag;
    EXPECT_EQ(r.status, 2) << flag;
  }
}

// Here the empty line follows the panic line directly, without the "running tests:" line that the
// fixture and the Day 22 program write.
TEST(Day16Program, TimeoutTextHasNoListOfRunningChecks) {
  const auto r = RunProgram(kDay16, {"-test.timeout=1ms"});
  EXPECT_EQ(r.err.substr(0, r.err.find("\n\n") + 2), "panic: test timed out after 1ms\n\n");
  EXPECT_EQ(r.status, 2);
}

// --- traces ---

// The frames of the trace that follows `heading` in `err` (the whole of `err` for an
// empty heading), up to the first empty line: each frame's function, up to its
// parameters, and where it is.
struct Frame {
  std::string function;
  std::string where;  // "file:line", or empty

  // Lets the tests compare whole traces as vectors, function and place together.
  bool operator==(const Frame&) const = default;
  friend void PrintTo(const Frame& frame, std::ostream* os) {
    *os << frame.function << " at " << frame.where;
  }
};

// Each frame line has a number, "# ", the call and, if known, " at " with the place. A line such
// as " 0# f(int) at a.cpp:7" gives the function f and the place a.cpp:7. Frames come innermost
// first, so front() is where the trace was taken and back() the outermost call.
std::vector<Frame> traceFrames(std::string_view err, std::string_view heading = {}) {
  if (!heading.empty()) err.remove_prefix(std::min(err.size(), err.find(heading) + heading.size()));
  std::vector<Frame> frames;
  for (std::size_t at = err.find("# "); at != std::string_view::npos; at = err.find("# ", at)) {
    const std::size_t end = err.find('\n', at);
    const std::string_view line = err.substr(at + 2, end - at - 2);
    const std::size_t where = line.find(" at ");
    const std::string_view call = line.substr(0, where);
    frames.push_back({std::string(call.substr(0, call.find('('))),
                      where == std::string_view::npos ? "" : std::string(line.substr(where + 4))});
    // A newline directly after the line's end is the empty line that closes the trace. Stopping
    // there keeps the frames of a following trace, such as the runner's after the check's, out of
    // the result.
    if (end == std::string_view::npos || err.substr(end + 1).starts_with("\n")) break;
    at = end;
  }
  return frames;
}

// What a reader of a trace never needs to see.
void expectOnlyOwnCalls(std::string_view err) {
  // These are the names of thread start-up, program start-up and library internals. They are
  // sought in the whole report, so a single one in any frame fails the test.
  for (const char* plumbing :
       {"start_thread", "clone", "_start", "__libc_start", "_M_invoke", "Thread::run",
        "std::thread", "__cxx11", "char_traits", "std::allocator", "(anonymous namespace)"}) {
    EXPECT_EQ(err.find(plumbing), std::string_view::npos) << plumbing << " in\n" << err;
  }
  // The project's files are named from its source root.
  const std::string root =
      std::string(FIXTURE_SOURCE).substr(0, std::string(FIXTURE_SOURCE).rfind("tests/"));
  // The root is what precedes the last "tests/" in the fixture's path. Finding it in the report
  // would mean that a frame shows a full path instead of one relative to the source root.
  EXPECT_EQ(err.find(root), std::string_view::npos) << err;
}

std::string fixtureAt(std::string_view code) {
  return "tests/programs/fixture_check.cpp:" + std::to_string(fixtureLine(code));
}

TEST(Traces, StopInTailPositionShowsTheCheck) {
  const auto r = RunProgram(kFixture, {"-test.run=^TestStop$"});
  const std::vector<Frame> frames = traceFrames(r.err);
  // Must be an ASSERT, since the checks below index from both ends of the vector.
  ASSERT_GE(frames.size(), 4u) << r.err;
  EXPECT_EQ(frames.front().function, "utils::Panic");
  EXPECT_TRUE(frames.front().where.starts_with("utils/stop.cpp:")) << r.err;
  EXPECT_EQ(frames[frames.size() - 2].function, "utils::MustAtoi");
  EXPECT_EQ(frames.back().function, "TestStop");
  // The place has to be the line of the call itself. If the call were made as a tail call, the
  // check's frame would be replaced by that of MustAtoi and TestStop would be missing from the
  // trace.
  EXPECT_EQ(frames.back().where, fixtureAt("(void)utils::MustAtoi(\"12x\");"));
  EXPECT_NE(r.err.find("utils::MustAtoi(std::string_view) at utils/atoi.cpp:"), std::string::npos)
      << r.err;
  expectOnlyOwnCalls(r.err);
}

TEST(Traces, StopTwoCallsDeepShowsEachCall) {
  const auto r = RunProgram(kFixture, {"-test.run=TwoDeep"});
  const std::vector<Frame> frames = traceFrames(r.err);
  ASSERT_GE(frames.size(), 3u) << r.err;
  // The three outermost calls, innermost first; the ASSERT above keeps end() - 3 within the
  // vector. The argument "1" is read without trouble and "2x" causes the stop, inside the second
  // readNumber of the same line.
  const std::vector<Frame> last(frames.end() - 3, frames.end());
  EXPECT_EQ(last[0].function, "readNumber") << r.err;
  EXPECT_EQ(last[0].where, fixtureAt("{ return utils::MustAtoi(text); }"));
  EXPECT_EQ(last[1].function, "readBoth") << r.err;
  EXPECT_EQ(last[1].where, fixtureAt("return readNumber(first) + readNumber(second);"));
  EXPECT_EQ(last[2].function, "TestStopTwoDeep") << r.err;
  EXPECT_EQ(last[2].where, fixtureAt("utils::Println(\"sum\", readBoth(\"1\", \"2x\"));"));
  expectOnlyOwnCalls(r.err);
}

TEST(Traces, TimeoutShowsTheCheckAndTheRunnerUpToMain) {
  const auto r = RunProgram(kFixture, {"-test.run=^TestHang$", "-test.timeout=100ms"});
  const std::vector<Frame> check = traceFrames(r.err, "\ncheck TestHang:\n");
  ASSERT_FALSE(check.empty()) << r.err;
  // It starts where the signal found the check, not in the signal's handling.
  EXPECT_NE(check.front().function.find("sleep"), std::string::npos) << r.err;
  EXPECT_EQ(check.back().function, "TestHang");
  // A build that inlines the sleep without saying so names the header's line instead.
  if (check.back().where.starts_with("tests/")) {
    EXPECT_EQ(check.back().where,
              fixtureAt("for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));"));
  }
  const std::vector<Frame> runner = traceFrames(r.err, "\nrunner:\n");
  ASSERT_FALSE(runner.empty()) << r.err;
  // The runner's trace ends at main: the calls of the C library that lead to it are left out.
  EXPECT_EQ(runner.back().function, "main");
  EXPECT_EQ(r.err.find("alarm"), std::string::npos) << r.err;
  expectOnlyOwnCalls(r.err);
}

TEST(Traces, TimeoutWhileAPatternCompilesShowsTheCompile) {
  // Compiling takes about a second here; the limit covers it.
  const auto r = RunProgram(kDay22, {"-test.run=\\pL{1000}", "-test.timeout=100ms"});
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("panic: test timed out after 100ms\nrunning tests:\n\nrunner:\n"))
      << r.err;
  const std::vector<Frame> runner = traceFrames(r.err, "\nrunner:\n");
  // The exact name is sought among the functions, wherever it stands in the trace, because the
  // alarm may find the compiler at any depth below it.
  EXPECT_NE(std::ranges::find(runner, "harness::Pattern::Compile", &Frame::function), runner.end())
      << r.err;
  EXPECT_EQ(r.status, 2);
}

TEST(Traces, NumbersFramesInTwoColumns) {
  const auto r = RunProgram(kFixture, {"-test.run=^TestStopDeep$"});
  // Takes the text between the first empty line and the next. The + 1 keeps the newline of the
  // last frame, so the loop below can treat every line alike.
  std::string_view trace = std::string_view(r.err).substr(r.err.find("\n\n") + 2);
  trace = trace.substr(0, trace.find("\n\n") + 1);
  std::size_t frame = 0;
  for (; !trace.empty(); ++frame) {
    const std::string number = std::to_string(frame);
    const std::string_view line = trace.substr(0, trace.find('\n'));
    // Numbers are right-aligned in two columns: frame 9 is written " 9# " and frame 10 "10# ", so
    // the calls line up.
    EXPECT_TRUE(line.starts_with((frame < 10 ? " " : "") + number + "# ")) << line;
    trace.remove_prefix(std::min(line.size() + 1, trace.size()));
  }
  // Thirteen calls of readAfterCalls, the check and the stop's own calls at least.
  EXPECT_GE(frame, 15u) << r.err;
}

TEST(Traces, CutAtTheFrameLimitEndsWithItsNote) {
  const auto r = RunProgram(kFixture, {"-test.run=^TestFramesPastTheLimit$"});
  EXPECT_EQ(MaskTraces(r.err), StopHead(R"(ParseInt: parsing "past the limit": invalid syntax)") +
                                   "<frames>\n" + kOuterCallsNotShown + "\n")
      << r.err;
  // What is left out are the outer calls: the check is not reached.
  const std::vector<Frame> frames = traceFrames(r.err);
  ASSERT_FALSE(frames.empty()) << r.err;
  EXPECT_EQ(frames.front().function, "utils::Panic");
  // The frame limit is reached within the nested calls of readAfterCalls, so the outermost frame
  // shown is one of them.
  EXPECT_EQ(frames.back().function, "readAfterCalls");
  EXPECT_EQ(r.status, 2);
}

// The frames are compared as a whole, so the trace must begin at the throw expression, without the
// C++ runtime's own calls, and end at the check. In the rethrown case a single frame is left,
// since the trace no longer leads back to the first throw.
TEST(Traces, ThrownPastTheCheckStartAtTheThrow) {
  struct Thrown {
    std::string check;
    std::string out;            // durations masked
    std::vector<Frame> frames;  // the whole trace
  };
  const Thrown cases[] = {
      {"TestThrows",
       "--- FAIL: TestThrows (0.XXs)\n",
       {{"throwRuntimeError", fixtureAt("{ throw std::runtime_error(\"thrown on purpose\"); }")},
        {"TestThrows", fixtureAt("  throwRuntimeError();")}}},
      // Caught and thrown on: the trace starts where it was thrown again.
      {"TestRethrows",
       "caught\n--- FAIL: TestRethrows (0.XXs)\n",
       {{"TestRethrows", fixtureAt("    throw;")}}},
  };
  for (const Thrown& c : cases) {
    SCOPED_TRACE(c.check);
    const auto r = RunProgram(kFixture, {"-test.run=^" + c.check + "$"});
    EXPECT_EQ(MaskDurations(r.out), c.out);
    EXPECT_EQ(MaskTraces(r.err), StopHead("thrown on purpose") + "<frames>\n\n") << r.err;
    EXPECT_EQ(traceFrames(r.err), c.frames) << r.err;
    EXPECT_EQ(r.status, 2);
  }
}

}  // namespace
