// The check programs under faults: a reader that goes away, an output that cannot
// be written, a stop racing the timeout, the timeout firing mid-output, and flag
// values at or past their limits. Each must end in a defined way, never hang.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "expected.hpp"
#include "process.hpp"
#include "programs.hpp"

namespace {

using testproc::Faults;
using testproc::kNoTests;
using testproc::kRunPart1;
using testproc::kUnclosedRunPattern;
using testproc::MaskDurations;
using testproc::RunFaulty;
using testproc::StartedChecks;
using testproc::TimeoutHead;

using testproc::kDay16;
using testproc::kDay22;
using testproc::kFixture;
using namespace std::chrono_literals;

// The lines of `err` that open a report: those that begin with "panic: ".
std::vector<std::string> reportHeaders(std::string_view err) {
  std::vector<std::string> headers;
  while (!err.empty()) {
    const std::size_t newline = err.find('\n');
    const std::string_view line = err.substr(0, newline);
    if (line.starts_with("panic: ")) headers.emplace_back(line);
    if (newline == std::string_view::npos) break;
    err.remove_prefix(newline + 1);
  }
  return headers;
}

std::size_t countLines(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += c == '\n';
  return n;
}

struct Run {
  std::string program;
  std::vector<std::string> args;
};

std::string describe(const Run& run) {
  std::string text = run.program.substr(run.program.find_last_of('/') + 1);
  for (const std::string& arg : run.args) text += " " + arg.substr(0, 40);
  return text;
}

// --- the reader of standard output goes away ---

struct ClosedPipe {
  Run run;
  std::size_t readLines;
  bool sigpipeIgnored;
};

class ReaderGoesAway : public testing::TestWithParam<ClosedPipe> {};

TEST_P(ReaderGoesAway, ProgramIsKilledBySigpipe) {
  const ClosedPipe& c = GetParam();
  SCOPED_TRACE(describe(c.run));
  Faults faults;
  faults.readLines = c.readLines;
  faults.sigpipeIgnored = c.sigpipeIgnored;
  const auto r = RunFaulty(c.run.program, c.run.args, faults);
  EXPECT_FALSE(r.killed) << "did not end after its reader went away";
  EXPECT_EQ(countLines(r.out), c.readLines);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.signal, SIGPIPE) << "status " << r.status;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ReaderGoesAway,
    testing::Values(ClosedPipe{{kDay16, {}}, 1, false}, ClosedPipe{{kDay16, {}}, 1, true},
                    ClosedPipe{{kDay16, {"-test.v", "-test.run=Part2"}}, 3, false},
                    ClosedPipe{{kDay22, {"-test.v"}}, 0, false},
                    ClosedPipe{{kDay22, {"-test.v"}}, 0, true},
                    // The list is written before the run's own streams exist.
                    ClosedPipe{{kDay22, {"-test.list=."}}, 0, true}));

// --- standard output cannot be written ---

class OutputFull : public testing::TestWithParam<Run> {};

TEST_P(OutputFull, IsAStopWithItsReport) {
  SCOPED_TRACE(describe(GetParam()));
  const auto r = RunFaulty(GetParam().program, GetParam().args, [] {
    Faults full;
    full.stdoutFile = "/dev/full";
    return full;
  }());
  EXPECT_FALSE(r.killed);
  const std::vector<std::string> headers = reportHeaders(r.err);
  ASSERT_EQ(headers.size(), 1u) << r.err;
  EXPECT_TRUE(
      headers[0].starts_with("panic: write error on standard output: No space left on device"))
      << headers[0];
  EXPECT_EQ(r.status, 2);
}

INSTANTIATE_TEST_SUITE_P(Programs, OutputFull,
                         testing::Values(Run{kDay16, {}}, Run{kDay16, {"-test.v"}}, Run{kDay22, {}},
                                         Run{kDay22, {"-test.v"}}, Run{kDay22, {"-test.list=."}},
                                         Run{kDay22, {"-test.run=Nothing"}}));

// --- the timeout racing a stop, and firing mid-output ---

constexpr int kRaces = 50;
constexpr int kRacesAtOnce = 5;  // a few at a time, which also varies the timing

// Runs the fixture kRaces times with `args(i)`, a few runs at a time, and hands each
// result to `check(i, result)`; stops after the first batch with a failure.
template <typename Args, typename Check>
void raceRuns(Args args, Check check) {
  for (int first = 0; first < kRaces && !testing::Test::HasFailure(); first += kRacesAtOnce) {
    std::vector<std::future<testproc::FaultyResult>> batch;
    for (int i = first; i < first + kRacesAtOnce; ++i) {
      batch.push_back(
          std::async(std::launch::async, [&args, i] { return RunFaulty(kFixture, args(i), {}); }));
    }
    for (int i = first; i < first + kRacesAtOnce; ++i) {
      check(i, batch[static_cast<std::size_t>(i - first)].get());
    }
  }
}

// Whether `out` is "line 0\n" to "line N\n" in full: the count of lines and the last
// number agree, so no line was torn, lost or written twice.
bool wholeNumberedLines(std::string_view out) {
  if (out.empty()) return true;
  if (!out.starts_with("line 0\n") || !out.ends_with('\n')) return false;
  const std::size_t lastStart = out.rfind('\n', out.size() - 2) + 1;
  return out.substr(lastStart) == "line " + std::to_string(countLines(out) - 1) + "\n";
}

TEST(TimeoutRaces, FiringWhileACheckPrintsGivesOneReport) {
  const auto limit = [](int i) { return std::to_string(1 + i % 20) + "ms"; };
  raceRuns(
      [&](int i) {
        return std::vector<std::string>{"-test.run=^TestLoopPrint$", "-test.timeout=" + limit(i)};
      },
      [&](int i, const testproc::FaultyResult& r) {
        SCOPED_TRACE("run " + std::to_string(i) + ", timeout " + limit(i));
        EXPECT_FALSE(r.killed);
        EXPECT_EQ(reportHeaders(r.err), std::vector<std::string>{TimeoutHead(limit(i))}) << r.err;
        EXPECT_TRUE(wholeNumberedLines(r.out))
            << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 100));
        EXPECT_EQ(r.status, 2);
      });
}

TEST(TimeoutRaces, StopAsTheAlarmFiresGivesOneReport) {
  const std::string stopHeader = R"(panic: ParseInt: parsing "late": invalid syntax [recovered])";
  // The check stops after about 20ms; the limits sweep across that moment.
  const auto limit = [](int i) { return std::to_string(10 + i % 21) + "ms"; };
  raceRuns(
      [&](int i) {
        return std::vector<std::string>{"-test.run=^TestLateBadNumber$",
                                        "-test.timeout=" + limit(i)};
      },
      [&](int i, const testproc::FaultyResult& r) {
        SCOPED_TRACE("run " + std::to_string(i) + ", timeout " + limit(i));
        EXPECT_FALSE(r.killed);
        const std::vector<std::string> headers = reportHeaders(r.err);
        ASSERT_EQ(headers.size(), 1u) << r.err;
        if (headers[0] == stopHeader) {
          EXPECT_EQ(MaskDurations(r.out), "--- FAIL: TestLateBadNumber (0.XXs)\n");
        } else {
          EXPECT_EQ(headers[0], TimeoutHead(limit(i))) << r.err;
          EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(r.status, 2);
      });
}

// --- flag values at or past their limits ---

struct OddFlags {
  Run run;
  std::string outStart;  // standard output begins with this (durations masked)
  std::string errStart;  // standard error begins with this; when empty, it stays empty
  int status;
  // For the fixture's TestWaitsForInput: how long its input is held once it waits.
  std::chrono::milliseconds inputHeld{0};
};

class OddFlagValues : public testing::TestWithParam<OddFlags> {};

TEST_P(OddFlagValues, GiveTheirDefinedOutcome) {
  const OddFlags& c = GetParam();
  SCOPED_TRACE(describe(c.run));
  Faults faults;
  if (c.inputHeld > 0ms) {
    faults.holdStdin = c.inputHeld;
    faults.holdStdinFrom = "waiting\n";
  }
  const auto r = RunFaulty(c.run.program, c.run.args, faults);
  EXPECT_FALSE(r.killed);
  EXPECT_TRUE(MaskDurations(r.out).starts_with(c.outStart)) << r.out.substr(0, 300);
  if (c.errStart.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_TRUE(r.err.starts_with(c.errStart)) << r.err.substr(0, 300);
  }
  EXPECT_EQ(r.status, c.status);
}

const std::string kMaxCount = "-test.count=18446744073709551615";

INSTANTIATE_TEST_SUITE_P(
    Programs, OddFlagValues,
    testing::Values(
        OddFlags{{kDay22, {kMaxCount, "-test.run=Nothing"}}, "PASS\n", kNoTests, 0},
        OddFlags{{kDay16, {kMaxCount, "-test.run=Nothing"}}, "PASS\n", kNoTests, 0},
        OddFlags{
            {kDay22, {"-test.count=18446744073709551616"}},
            "",
            R"(invalid value "18446744073709551616" for flag -test.count: ParseUint: parsing "18446744073709551616": value out of range)",
            2},
        // Patterns that a backtracking engine would take exponential time over.
        OddFlags{{kDay22, {"-test.v", "-test.run=(a*)*b"}}, "PASS\n", kNoTests, 0},
        OddFlags{{kDay16, {"-test.run=(a*)*b"}}, "PASS\n", kNoTests, 0},
        OddFlags{{kDay22, {"-test.v", "-test.run=^(T*e*s*t*)*P(a*r*t*)*1$"}},
                 kRunPart1 + "PASS\n",
                 "",
                 0},
        OddFlags{{kDay22, {"-test.v", "-test.shuffle=-9223372036854775808"}},
                 "-test.shuffle -9223372036854775808\n=== RUN   TestPart",
                 "",
                 0},
        OddFlags{{kDay22, {"-test.v", "-test.shuffle=9223372036854775807"}},
                 "-test.shuffle 9223372036854775807\n=== RUN   TestPart",
                 "",
                 0},
        OddFlags{{kDay16, {"-test.shuffle=-9223372036854775808", "-test.run=Nothing"}},
                 "-test.shuffle -9223372036854775808\nPASS\n",
                 kNoTests,
                 0},
        OddFlags{
            {kDay22, {"-test.shuffle=9223372036854775808"}},
            "",
            R"(invalid value "9223372036854775808" for flag -test.shuffle: want "off", "on" or an integer seed)",
            2},
        OddFlags{{kDay16, {"-test.shuffle=on", "-test.run=("}},
                 "-test.shuffle ",
                 kUnclosedRunPattern,
                 1},
        OddFlags{{kDay22, {"-test.timeout=2562047h47m16.854775807s", "-test.run=Part1"}},
                 "PASS\n",
                 "",
                 0},
        // A check that ends at once may end before the alarm's thread has looked at
        // its deadline at all; this one waits long enough for a wrong deadline to fire.
        OddFlags{
            {kFixture, {"-test.timeout=2562047h47m16.854775807s", "-test.run=^TestWaitsForInput$"}},
            "PASS\n",
            "waiting\n",
            0,
            500ms},
        OddFlags{
            {kDay22, {"-test.timeout=2562047h47m16.854775808s"}},
            "",
            R"(invalid value "2562047h47m16.854775808s" for flag -test.timeout: ParseDuration: invalid duration)",
            2}));

struct HugePattern {
  std::string pattern;
  std::vector<std::string> runs;
};

// Patterns of 100,000 characters and RE2's largest repetition count of a large
// class compile, and select as any pattern does.
TEST(HugePattern, CompilesAndSelects) {
  std::string alternatives;
  while (alternatives.size() < 100'000) alternatives += "Test|";
  const std::vector<HugePattern> cases{
      {std::string(100'000, 'a'), {}},
      {std::string(50'000, '(') + std::string(50'000, ')'), {"TestPart1", "TestPart2"}},
      {alternatives.substr(0, 100'000 - 5) + "Part2", {"TestPart1", "TestPart2"}},
      {R"(\pL{1000})", {}},
      {R"(^\pL{4}Part\pN$)", {"TestPart1", "TestPart2"}},
  };
  for (const HugePattern& c : cases) {
    SCOPED_TRACE(c.pattern.substr(0, 20));
    const auto r = RunFaulty(kDay22, {"-test.v", "-test.run=" + c.pattern}, {});
    EXPECT_FALSE(r.killed);
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 300);
    EXPECT_EQ(StartedChecks(r.out), c.runs);
    EXPECT_TRUE(r.out.ends_with("PASS\n"));
    EXPECT_EQ(r.err, c.runs.empty() ? kNoTests : "");
  }
}

}  // namespace
