// How a run ends when something goes wrong around it: the timeout with a reader of
// standard output that stalls or crawls, the alarm firing while a check prints, a
// signal, memory that runs out inside a report, a small stack, a thread that cannot
// start, and streams that block, break or share one pipe. Each end must be exact
// (standard output a prefix of the run's own, one report, the status it names) and
// must come within a bounded time.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "expected.hpp"
#include "process.hpp"
#include "programs.hpp"

namespace {

using namespace std::chrono_literals;
using testproc::Faults;
using testproc::FaultsWith;
using testproc::kCutShortNote;
using testproc::kTestPassPrints;
using testproc::kTestPassVerbose;
using testproc::kTestStopOut;
using testproc::kTestStopText;
using testproc::MaskDurations;
using testproc::MaskTraces;
using testproc::RunFaulty;
using testproc::RunProgram;

using testproc::kDay16;
using testproc::kDay22;
using testproc::kFixture;
constexpr bool kSanitized = SANITIZED;
constexpr bool kThreadSanitized = THREAD_SANITIZED;

// An end's own bound, and what a loaded machine may add to a process's start and end:
// a ceiling that only a hang, or an end that takes its time twice over, passes.
constexpr auto kEndBound = 1s;
constexpr auto kSlack = 3s;
// What the watchdog writes when it ends an end at the bound.

// The whole output of day16-check without flags, which every cut-short run's output
// must begin.
const std::string& fullDay16() {
  static const std::string out = RunProgram(kDay16, {}).out;
  return out;
}

std::string head(std::string_view text, std::size_t bytes = 300) {
  return std::string(text.substr(0, bytes));
}

// --- the timeout, whatever the reader of standard output does ---

// A timeout's report names the running check and gives its trace. Reading the debug
// information for the first trace can outlast what a stalled reader leaves of the
// bound on a busy machine; the watchdog's cut right after the heading is then the
// end's bounded form.
void expectRunningCheckTraced(const std::string& err) {
  const std::size_t check = err.find("\ncheck TestPart");
  ASSERT_NE(check, std::string::npos) << err;
  const std::string_view trace = std::string_view(err).substr(err.find('\n', check + 1) + 1);
  if (!trace.starts_with(" 0# ")) {
    EXPECT_EQ(trace, kCutShortNote) << err;
  }
}

struct Reader {
  std::string what;
  Faults faults;
};

class TimeoutWithReader : public testing::TestWithParam<Reader> {};

TEST_P(TimeoutWithReader, EndsWithinTheGraceAndLeavesAPrefix) {
  Faults reader = GetParam().faults;
  reader.limit = 30s;
  const auto r = RunFaulty(kDay16, {"-test.timeout=1s"}, reader);
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 2);
  // One second of limit and about one of grace; the rest is slack for slow builds.
  EXPECT_LT(r.elapsed, 8s);
  EXPECT_TRUE(fullDay16().starts_with(r.out)) << "standard output is no prefix of the run's";
  EXPECT_LT(r.out.size(), fullDay16().size());
  EXPECT_TRUE(r.err.starts_with("panic: test timed out after 1s\n\n")) << head(r.err);
  // The check that ran as the limit passed is traced, whatever its thread did after.
  expectRunningCheckTraced(r.err);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, TimeoutWithReader,
    testing::Values(Reader{"stalled", FaultsWith([](Faults& f) { f.stallStdout = true; })},
                    Reader{"slow", FaultsWith([](Faults& f) { f.readBytesPerSecond = 100'000; })},
                    Reader{"stalled then gone", FaultsWith([](Faults& f) {
                             f.stallStdout = true;
                             f.closeStdoutAfter = 1500ms;
                           })}),
    [](const testing::TestParamInfo<Reader>& testCase) {
      std::string name;
      for (const char c : testCase.param.what) name += c == ' ' ? '_' : c;
      return name;
    });

// Runs `trials` runs of `path` with `args` under `f`, five at a time, and hands each
// result to `check(i, result)`; stops after the first batch with a failure.
template <typename Check>
void runTrials(int trials, const std::string& path, const std::vector<std::string>& args,
               const Faults& f, Check check) {
  constexpr int kAtOnce = 5;
  for (int first = 0; first < trials && !testing::Test::HasFailure(); first += kAtOnce) {
    std::vector<std::future<testproc::FaultyResult>> batch;
    for (int i = first; i < std::min(trials, first + kAtOnce); ++i) {
      batch.push_back(std::async(std::launch::async, [&] { return RunFaulty(path, args, f); }));
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
      SCOPED_TRACE("trial " + std::to_string(first + static_cast<int>(i)));
      check(batch[i].get());
    }
  }
}

// "line 0\nline 1\n..." as TestLoopPrint prints it, for `bytes` bytes at least.
std::string numberedLines(std::size_t bytes) {
  std::string lines;
  for (std::int64_t i = 0; lines.size() < bytes; ++i) lines += "line " + std::to_string(i) + "\n";
  return lines;
}

// --- every end is bounded, whatever its readers do ---

struct BoundedEnd {
  std::string what;
  std::string program;
  std::vector<std::string> args;
  std::chrono::milliseconds limit;  // the run's -test.timeout, 0 for none
  Faults faults;
  int trials = 1;
};

class EveryEnd : public testing::TestWithParam<BoundedEnd> {};

TEST_P(EveryEnd, EndsWithinItsBound) {
  const BoundedEnd& c = GetParam();
  Faults f = c.faults;
  f.limit = 30s;
  runTrials(c.trials, c.program, c.args, f, [&](const testproc::FaultyResult& r) {
    EXPECT_FALSE(r.killed);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 2);
    EXPECT_LT(r.elapsed, c.limit + kEndBound + kSlack);
    if (c.program != kFixture || c.args.front() != "-test.run=^TestLoopPrint$") return;
    // Standard output is a prefix of the run's; the report, where it got out, begins
    // on a line of its own.
    const std::size_t report = std::min(r.out.find("panic: "), r.out.size());
    EXPECT_TRUE(numberedLines(report).starts_with(r.out.substr(0, report)))
        << r.out.substr(report - std::min<std::size_t>(report, 100), 200);
    EXPECT_TRUE(report == 0 || report == r.out.size() || r.out[report - 1] == '\n')
        << r.out.substr(report - std::min<std::size_t>(report, 100), 200);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EveryEnd,
    testing::Values(
        BoundedEnd{"shared_pipe_read_a_little_then_stalled",
                   kFixture,
                   {"-test.run=^TestLoopPrint$", "-test.timeout=500ms"},
                   500ms,
                   FaultsWith([](Faults& f) {
                     f.stderrJoinsStdout = true;
                     f.readBytesThenStall = 4096;
                   }),
                   20},
        BoundedEnd{
            "shared_pipe_stalled", kDay16, {"-test.timeout=3ms"}, 3ms, FaultsWith([](Faults& f) {
              f.stderrJoinsStdout = true;
              f.stallStdout = true;
            })},
        BoundedEnd{
            "both_pipes_stalled", kDay16, {"-test.timeout=3ms"}, 3ms, FaultsWith([](Faults& f) {
              f.stallStdout = true;
              f.stallStderr = true;
            })},
        BoundedEnd{"stop_with_stderr_full",
                   kFixture,
                   {"-test.run=^TestStop$"},
                   0ms,
                   FaultsWith([](Faults& f) { f.fillStderr = true; })}),
    [](const testing::TestParamInfo<BoundedEnd>& testCase) { return testCase.param.what; });

TEST(EveryEnd, SlowReaderOfTheTimeoutTracesTheRunningCheckEveryTime) {
  runTrials(8, kDay16, {"-test.timeout=1s"}, FaultsWith([](Faults& f) {
              f.readBytesPerSecond = 100'000;
              f.limit = 30s;
            }),
            [](const testproc::FaultyResult& r) {
              EXPECT_EQ(r.status, 2);
              expectRunningCheckTraced(r.err);
            });
}

TEST(EveryEnd, ATraceThatNeverComesIsCutShortAtTheBound) {
  const auto r = RunFaulty(kFixture, {"-test.run=^TestHangInTrace$", "-test.timeout=100ms"},
                           FaultsWith([](Faults& f) { f.limit = 30s; }));
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "panic: test timed out after 100ms\nrunning tests:\n\tTestHangInTrace (0s)\n\n"
            "check TestHangInTrace:\n" +
                std::string(kCutShortNote));
  // Only the watchdog ends this end, a bound after it began.
  EXPECT_GE(r.elapsed, 100ms + kEndBound);
  EXPECT_LT(r.elapsed, 100ms + kEndBound + kSlack);
}

// --- the alarm freezes the run ---

TEST(AlarmFreezesTheRun, NothingPrintedOrRunAfterItFires) {
  // The check waits for the alarm, prints and returns; a second pass would follow.
  const auto r = RunFaulty(
      kFixture, {"-test.v", "-test.run=OutlivesTheAlarm", "-test.count=2", "-test.timeout=100ms"},
      {});
  EXPECT_EQ(r.out, "=== RUN   TestOutlivesTheAlarm\nbefore the alarm\n");
  EXPECT_TRUE(
      r.err.starts_with("panic: test timed out after 100ms\nrunning tests:\n"
                        "\tTestOutlivesTheAlarm (0s)\n\n"))
      << head(r.err);
  EXPECT_EQ(r.status, 2);
}

TEST(AlarmFreezesTheRun, ReportAndOutputAgreeOnTheRunningCheck) {
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const auto r = RunFaulty(kDay22, {"-test.v", "-test.count=100000", "-test.timeout=50ms"}, {});
    ASSERT_EQ(r.status, 2) << head(r.err);
    // day22 prints nothing itself, so standard output ends with the running check's
    // start line, or with a result line when the alarm came between two checks.
    const std::string_view out(r.out);
    const std::string_view last = out.substr(out.rfind('\n', out.size() - 2) + 1);
    const std::string text = "panic: test timed out after 50ms\nrunning tests:";
    if (last.starts_with("=== RUN   ")) {
      const std::string_view name = last.substr(10, last.size() - 11);
      EXPECT_TRUE(r.err.starts_with(text + "\n\t" + std::string(name) + " (")) << head(r.err);
    } else {
      EXPECT_TRUE(last.starts_with("--- PASS: ")) << last;
      EXPECT_TRUE(r.err.starts_with(text + "\n\n")) << head(r.err);
    }
  }
}

TEST(AlarmFreezesTheRun, ACheckThatHasEndedIsNoLongerRunning) {
  // Standard output is full from the start: the check ends, and its result line is
  // the write that the limit finds waiting, with no check running.
  const auto r = RunFaulty(kFixture, {"-test.run=^TestMismatch$", "-test.timeout=100ms"},
                           FaultsWith([](Faults& f) {
                             f.fillStdout = true;
                             f.limit = 30s;
                           }));
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with("panic: test timed out after 100ms\nrunning tests:\n\nrunner:\n"))
      << head(r.err);
}

TEST(AlarmFreezesTheRun, ShortLimitCutsTheTraceShort) {
  const std::string full = MaskDurations(RunProgram(kDay16, {"-test.v"}).out);
  const auto r = RunFaulty(kDay16, {"-test.v", "-test.timeout=1ms"}, {});
  EXPECT_EQ(r.status, 2);
  const std::string out = MaskDurations(r.out);
  EXPECT_TRUE(full.starts_with(out)) << "standard output is no prefix of the run's";
  EXPECT_FALSE(out.ends_with("PASS\n")) << "the verdict after the alarm";
}

// --- signals ---

class KilledBySignal : public testing::TestWithParam<int> {};

TEST_P(KilledBySignal, WritesOutWhatWasPrintedThenDiesOfIt) {
  const int signal = GetParam();
  const auto r =
      RunFaulty(kFixture, {"-test.v", "-test.run=PrintsThenHangs"}, FaultsWith([&](Faults& f) {
                  f.signalWhen = "ready\n";
                  f.signals = {signal};
                  f.shellSetup = "ulimit -c 0";
                }));
  std::string lines = "=== RUN   TestPrintsThenHangs\n";
  for (int i = 0; i < 1000; ++i) lines += "line " + std::to_string(i) + "\n";
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.signal, signal);
  EXPECT_EQ(r.out, lines);
  EXPECT_EQ(r.err, "ready\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledBySignal, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& testCase) {
                           return std::string(sigabbrev_np(testCase.param));
                         });

TEST(SecondSignal, EndsTheProcessAtOnce) {
  // The check is stuck writing into a pipe nobody reads, so the end that the first
  // signal begins waits out its grace for standard output; the second one, sent
  // right after it, ends the process first.
  const auto r = RunFaulty(kFixture, {"-test.run=LoopPrint"}, FaultsWith([](Faults& f) {
                             f.stallStdout = true;
                             f.signalAfter = 500ms;
                             f.signals = {SIGQUIT, SIGTERM};
                             f.shellSetup = "ulimit -c 0";
                           }));
  EXPECT_EQ(r.signal, SIGTERM);
}

TEST(SecondSignal, EndsAnEndThatTheTimeoutBegan) {
  // The timeout's end waits in its first trace, whose allocations wait past the
  // watchdog's bound; two signals follow that trace's heading. The first finds the end
  // taken and changes nothing; the second, sent a while after it, ends the process at
  // once. Should both be pending together, the watcher takes the lower number first,
  // so SIGHUP goes first.
  const auto r = RunFaulty(kFixture, {"-test.run=^TestHang$", "-test.timeout=100ms"},
                           FaultsWith([](Faults& f) {
                             f.env = {"FIXTURE_END_ALLOCATIONS=60000"};
                             f.signalWhen = "\ncheck TestHang:\n";
                             f.signals = {SIGHUP, SIGTERM};
                             f.signalGap = 100ms;
                             f.limit = 30s;
                           }));
  EXPECT_EQ(r.signal, SIGTERM) << "status " << r.status << "\n" << head(r.err);
  EXPECT_EQ(r.err,
            "panic: test timed out after 100ms\nrunning tests:\n\tTestHang (0s)\n\n"
            "check TestHang:\n");
}

TEST(SecondSignal, QuitEndsAStopsEndAtOnce) {
  // The stop's end waits on a standard error that is full; SIGTERM finds that end
  // under way, and SIGQUIT, whose default action also dumps core, ends the process.
  const auto r = RunFaulty(kFixture, {"-test.run=^TestStop$"}, FaultsWith([](Faults& f) {
                             f.fillStderr = true;
                             f.signalWhen = "--- FAIL: TestStop";
                             f.signals = {SIGTERM, SIGQUIT};
                             f.signalGap = 100ms;
                             f.shellSetup = "ulimit -c 0";
                           }));
  EXPECT_EQ(r.signal, SIGQUIT) << "status " << r.status;
}

TEST(IgnoredSignals, StayIgnored) {
  const auto r = RunFaulty(kFixture, {"-test.run=PrintsThenHangs", "-test.timeout=1s"},
                           FaultsWith([](Faults& f) {
                             f.signalWhen = "ready\n";
                             f.signals = {SIGINT};
                             f.shellSetup = "trap '' INT";
                           }));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.find("panic: test timed out after 1s") != std::string::npos) << head(r.err);
}

// --- memory that runs out inside a report ---

TEST(ReportWithoutMemory, StopStillReports) {
  const auto r = RunFaulty(kFixture, {"-test.run=StopWithoutMemory"},
                           FaultsWith([](Faults& f) { f.limit = 20s; }));
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(MaskDurations(r.out), "--- FAIL: TestStopWithoutMemory (0.XXs)\n");
  EXPECT_EQ(r.err,
            testproc::StopHead("out of memory on purpose") + "(no trace: std::bad_alloc)\n\n");
  EXPECT_EQ(r.status, 2);
}

TEST(ReportWithoutMemory, TimeoutStillReports) {
  const auto r = RunFaulty(kFixture, {"-test.run=HangWithoutMemory", "-test.timeout=100ms"},
                           FaultsWith([](Faults& f) { f.limit = 20s; }));
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "panic: test timed out after 100ms\nrunning tests:\n\tTestHangWithoutMemory (0s)\n\n"
            "check TestHangWithoutMemory:\n(no trace: std::bad_alloc)\n\n"
            "runner:\n(no trace: std::bad_alloc)\n\n");
  EXPECT_EQ(r.status, 2);
}

// Whether `r` is a run's end in one of the two ways that memory running out may give:
// a report (status 2), or a pass where what failed was not needed.
void expectReportOrPass(const testproc::FaultyResult& r) {
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.signal, 0);
  if (r.status != 0) {
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("panic: ")) << head(r.err);
  }
}

// Runs `path` with `args` and allocations failing from the Nth on, as `fail(n, f)`
// makes them, for every N up to one that the whole run needs no more than, a few runs
// at a time: each run reports (status 2) or passes.
template <typename Fail>
void sweepAllocations(const std::string& path, const std::vector<std::string>& args, Fail fail) {
  constexpr int kAtOnce = 5;
  bool passed = false;
  for (int first = 0; first < 1000 && !passed && !testing::Test::HasFailure(); first += kAtOnce) {
    std::vector<std::future<testproc::FaultyResult>> batch;
    for (int n = first; n < first + kAtOnce; ++n) {
      batch.push_back(std::async(std::launch::async, [&, n] {
        return RunFaulty(path, args, FaultsWith([&](Faults& f) {
                           fail(n, f);
                           f.limit = 20s;
                         }));
      }));
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
      SCOPED_TRACE("allocations allowed: " + std::to_string(first + static_cast<int>(i)));
      const auto r = batch[i].get();
      expectReportOrPass(r);
      passed = passed || r.status == 0;
    }
  }
  EXPECT_TRUE(passed);
}

TEST(ReportWithoutMemory, EveryAllocationFailingFromAnyOneOnGivesAReportOrAPass) {
  // Through the fixture's own operator new, which the sanitizers leave alone.
  sweepAllocations(kFixture, {"-test.v", "-test.run=^TestPass$"},
                   [](int n, Faults& f) { f.env = {"FIXTURE_ALLOCATIONS=" + std::to_string(n)}; });
}

TEST(ReportWithoutMemory, EveryMallocFailingFromAnyOneOnGivesAReportOrAPass) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtimes must come first in the process";
  // Every allocation of the process, the C library's own and the first one included;
  // the pattern and the alarm need theirs too.
  sweepAllocations(kDay22, {"-test.run=^TestPart1$", "-test.timeout=1m"}, [](int n, Faults& f) {
    f.env = {std::string("LD_PRELOAD=") + FAILING_MALLOC_PRELOAD,
             "ALLOCATIONS_ALLOWED=" + std::to_string(n)};
  });
}

TEST(ReportWithoutMemory, ATightAddressSpaceGivesAReportOrAPass) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtimes reserve more address space";
  // Limits from one that lets the program load but hardly start up to one it runs in,
  // by steps small enough to run out in each part of a run and of its report.
  bool reported = false;
  for (int kilobytes = 6000; kilobytes <= 24000; kilobytes += 500) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes));
    const auto r = RunFaulty(kDay22, {}, FaultsWith([&](Faults& f) {
                               f.shellSetup = "ulimit -v " + std::to_string(kilobytes);
                               f.limit = 20s;
                             }));
    // Too tight for the system's loader, which then says so itself.
    if (r.status == 127 &&
        r.err.find("error while loading shared libraries") != std::string::npos) {
      continue;
    }
    expectReportOrPass(r);
    reported = reported || r.status == 2;
  }
  EXPECT_TRUE(reported) << "no limit reached the run";
}

// --- a report whose traces come late or fault ---

// Allocations, which every trace's making needs, wait from the stop's claim until `at`
// after it: a trace that misses its deadline but comes before the watchdog's bound is
// noted as cut short by the end itself, one past the bound by the watchdog. Across the
// sweep every run ends with the whole report or with a prefix of it and the note.
TEST(LateTrace, EndsTheReportWholeOrWithTheNote) {
  const std::string out = "before the stop\n--- FAIL: TestStop (0.XXs)\n";
  const std::string whole = testproc::StopHead(kTestStopText) + "<frames>\n\n";
  std::vector<int> sweep;
  for (int at = 900; at <= 1050; at += 10) sweep.push_back(at);
  constexpr std::size_t kAtOnce = 8;
  for (std::size_t first = 0; first < sweep.size() && !testing::Test::HasFailure();
       first += kAtOnce) {
    std::vector<std::pair<int, std::future<testproc::FaultyResult>>> batch;
    for (std::size_t i = first; i < std::min(sweep.size(), first + kAtOnce); ++i) {
      batch.emplace_back(sweep[i], std::async(std::launch::async, [at = sweep[i]] {
                           return RunFaulty(
                               kFixture, {"-test.run=^TestStop$"}, FaultsWith([&](Faults& f) {
                                 f.env = {"FIXTURE_END_ALLOCATIONS=" + std::to_string(at)};
                                 f.limit = 30s;
                               }));
                         }));
    }
    for (auto& [at, result] : batch) {
      SCOPED_TRACE("allocations from " + std::to_string(at) + " ms after the claim");
      const testproc::FaultyResult r = result.get();
      EXPECT_EQ(r.signal, 0);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(MaskDurations(r.out), out);
      const std::string err = MaskTraces(r.err);
      if (err == whole) continue;
      ASSERT_TRUE(err.ends_with(kCutShortNote)) << "neither whole nor noted as cut short:\n"
                                                << r.err;
      EXPECT_TRUE(whole.starts_with(err.substr(0, err.size() - kCutShortNote.size()))) << r.err;
    }
  }
}

TEST(FaultInATrace, IsNotedAndTheEndLeavesWithItsStatus) {
  // The first allocation once the stop's end has begun, in the making of its trace,
  // faults.
  const auto r = RunFaulty(kFixture, {"-test.run=^TestStop$"}, FaultsWith([](Faults& f) {
                             f.env = {"FIXTURE_END_ALLOCATIONS=fault"};
                             f.limit = 30s;
                           }));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(MaskDurations(r.out), kTestStopOut);
  EXPECT_EQ(r.err, testproc::StopHead(kTestStopText) + testproc::kTraceFaulted);
}

// --- a file-size limit ---

std::string freshFile(std::string_view name) {
  const std::string path = testing::TempDir() + "ending_test_" + std::string(name);
  std::remove(path.c_str());
  return path;
}

TEST(FileSizeLimit, OnStandardOutputIsAStop) {
  if (kThreadSanitized) GTEST_SKIP() << "ThreadSanitizer's runtime writes a file as it starts";
  const auto r = RunFaulty(kDay16, {}, FaultsWith([](Faults& f) {
                             f.stdoutFile = freshFile("stdout");
                             f.shellSetup = "ulimit -f 1";
                           }));
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(r.err.starts_with("panic: write error on standard output: File too large"))
      << head(r.err);
  EXPECT_EQ(r.status, 2);
}

struct LimitedStderr {
  std::string program;
  std::vector<std::string> args;
  int status;
};

class FileSizeLimitOnStderr : public testing::TestWithParam<LimitedStderr> {};

TEST_P(FileSizeLimitOnStderr, LeavesTheStatusAsItIs) {
  if (kThreadSanitized) GTEST_SKIP() << "ThreadSanitizer's runtime writes a file as it starts";
  const auto r = RunFaulty(GetParam().program, GetParam().args, FaultsWith([](Faults& f) {
                             f.stderrFile = freshFile("stderr");
                             f.shellSetup = "ulimit -f 0";
                           }));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Runs, FileSizeLimitOnStderr,
                         testing::Values(LimitedStderr{kFixture, {"-test.run=^TestStop$"}, 2},
                                         LimitedStderr{kDay22, {"-test.run=("}, 1},
                                         LimitedStderr{kDay16, {"-test.timeout=1ms"}, 2},
                                         LimitedStderr{kDay22, {"-test.run=NoSuchCheck"}, 0}));

// --- a small stack ---

TEST(SmallStack, ChecksAndReportsHaveTheirOwn) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtimes need a larger main stack";
  const Faults small = FaultsWith([](Faults& f) { f.shellSetup = "ulimit -s 32"; });
  const auto day22 = RunFaulty(kDay22, {}, small);
  EXPECT_EQ(day22.out, "PASS\n");
  EXPECT_EQ(day22.status, 0) << head(day22.err);
  const auto day16 = RunFaulty(kDay16, {"-test.run=Part1"}, small);
  EXPECT_TRUE(day16.out.ends_with("\nPASS\n"));
  EXPECT_EQ(day16.status, 0) << head(day16.err);
  const auto stop = RunFaulty(kFixture, {"-test.run=^TestStop$"}, small);
  EXPECT_TRUE(stop.err.starts_with("panic: ParseInt")) << head(stop.err);
  EXPECT_NE(stop.err.find("utils::MustAtoi"), std::string::npos) << stop.err;
  EXPECT_EQ(stop.status, 2);
  const auto timeout = RunFaulty(kFixture, {"-test.run=^TestHang$", "-test.timeout=100ms"}, small);
  EXPECT_TRUE(timeout.err.starts_with("panic: test timed out after 100ms\n")) << head(timeout.err);
  EXPECT_NE(timeout.err.find("TestHang(harness::T&) at"), std::string::npos) << timeout.err;
  EXPECT_EQ(timeout.status, 2);
}

// --- a thread that cannot start ---

struct NoThread {
  std::vector<std::string> args;
  int threadsAllowed;
  std::string out;
  std::string errHead;
};

class ThreadCannotStart : public testing::TestWithParam<NoThread> {};

TEST_P(ThreadCannotStart, IsAStopOfTheRunnerThatSaysSo) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtimes must come first in the process";
  const NoThread& c = GetParam();
  const auto r = RunFaulty(kDay22, c.args, FaultsWith([&](Faults& f) {
                             f.env = {std::string("LD_PRELOAD=") + NO_THREADS_PRELOAD,
                                      "THREADS_ALLOWED=" + std::to_string(c.threadsAllowed)};
                           }));
  EXPECT_EQ(r.out, c.out);
  EXPECT_TRUE(r.err.starts_with(c.errHead)) << head(r.err);
  EXPECT_EQ(r.status, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Threads, ThreadCannotStart,
    testing::Values(
        NoThread{{"-test.v"},
                 0,
                 "",
                 "panic: cannot start a thread for the signal watcher: Resource temporarily "
                 "unavailable\n\nrunner:\n"},
        NoThread{{"-test.timeout=1m"},
                 1,
                 "",
                 "panic: cannot start a thread for the timeout alarm: Resource temporarily "
                 "unavailable\n\nrunner:\n"},
        NoThread{{"-test.v"},
                 1,
                 "=== RUN   TestPart1\n",
                 "panic: cannot start a thread for TestPart1: Resource temporarily unavailable\n\n"
                 "runner:\n"}));

// --- the streams themselves ---

TEST(NonBlockingStdout, IsWaitedOnNotAFailure) {
  const auto r = RunFaulty(kDay16, {}, FaultsWith([](Faults& f) {
                             f.readBytesPerSecond = 20'000'000;
                             f.stdoutNonBlocking = true;
                           }));
  EXPECT_EQ(r.status, 0) << head(r.err);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out == fullDay16()) << "output differs from a blocking run's";
}

struct BrokenStderr {
  std::vector<std::string> args;
  int status;
};

class StderrBroken : public testing::TestWithParam<BrokenStderr> {};

TEST_P(StderrBroken, LeavesTheStatusAsItIs) {
  const auto r =
      RunFaulty(kFixture, GetParam().args, FaultsWith([](Faults& f) { f.stderrClosed = true; }));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Runs, StderrBroken,
                         testing::Values(BrokenStderr{{"-test.run=Nothing"}, 0},
                                         BrokenStderr{{"-test.run=("}, 1},
                                         BrokenStderr{{"-test.run=^TestStop$"}, 2},
                                         BrokenStderr{{"-test.bogus"}, 2}));

TEST(StderrJoinsStdout, ReportFollowsEverythingPrintedBefore) {
  const auto r = RunFaulty(kFixture, {"-test.run=^TestPass$|^TestStop$"},
                           FaultsWith([](Faults& f) { f.stderrJoinsStdout = true; }));
  EXPECT_TRUE(MaskDurations(r.out).starts_with(kTestPassPrints + kTestStopOut +
                                               testproc::StopHead(kTestStopText)))
      << head(r.out);
  EXPECT_EQ(r.status, 2);
}

TEST(HarnessLines, ReachAPipeAsTheyHappen) {
  // TestHang never ends, so its start line can only be seen if it went out at once.
  const auto r =
      RunFaulty(kFixture, {"-test.v", "-test.run=^TestPass$|^TestHang$"}, FaultsWith([](Faults& f) {
                  f.signalWhen = "=== RUN   TestHang\n";
                  f.signals = {SIGKILL};
                  f.limit = 20s;
                }));
  EXPECT_FALSE(r.killed) << "the start line did not arrive";
  EXPECT_EQ(MaskDurations(r.out), kTestPassVerbose + "=== RUN   TestHang\n");
  EXPECT_EQ(r.signal, SIGKILL);
}

}  // namespace
