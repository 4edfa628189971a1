// How a run ends when something goes wrong around it: the timeout with a reader of
// standard output that stalls or crawls, the alarm firing while a check prints, a
// signal, memory that runs out inside a report, a small stack, a thread that cannot
// start, and streams that block, break or share one pipe. Each end must be exact
// (standard output a prefix of the run's own, one report, the status it names) and
// must come within a bounded time.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "process.hpp"
#include "programs.hpp"

namespace {

using namespace std::chrono_literals;
using testproc::Faults;
using testproc::MaskDurations;
using testproc::RunFaulty;
using testproc::RunProgram;

using testproc::kDay16;
using testproc::kDay22;
using testproc::kFixture;
constexpr bool kSanitized = SANITIZED;

// The whole output of day16-check without flags, which every cut-short run's output
// must begin.
const std::string& fullDay16() {
  static const std::string out = RunProgram(kDay16, {}).out;
  return out;
}

std::string head(std::string_view text, std::size_t bytes = 300) {
  return std::string(text.substr(0, bytes));
}

// Faults made by `set`, so that a case names only what it changes.
template <typename Set>
Faults faults(Set&& set) {
  Faults f;
  set(f);
  return f;
}

// --- the timeout, whatever the reader of standard output does ---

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
}

INSTANTIATE_TEST_SUITE_P(
    Readers, TimeoutWithReader,
    testing::Values(Reader{"stalled", faults([](Faults& f) { f.stallStdout = true; })},
                    Reader{"slow", faults([](Faults& f) { f.readBytesPerSecond = 100'000; })},
                    Reader{"stalled then gone", faults([](Faults& f) {
                             f.stallStdout = true;
                             f.closeStdoutAfter = 1500ms;
                           })}),
    [](const testing::TestParamInfo<Reader>& info) {
      std::string name;
      for (const char c : info.param.what) name += c == ' ' ? '_' : c;
      return name;
    });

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
      RunFaulty(kFixture, {"-test.v", "-test.run=PrintsThenHangs"}, faults([&](Faults& f) {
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
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

TEST(SecondSignal, EndsTheProcessAtOnce) {
  // The check is stuck writing into a pipe nobody reads, so the end that the first
  // signal begins waits out its grace for standard output; the second one, sent
  // right after it, ends the process first.
  const auto r = RunFaulty(kFixture, {"-test.run=LoopPrint"}, faults([](Faults& f) {
                             f.stallStdout = true;
                             f.signalAfter = 500ms;
                             f.signals = {SIGQUIT, SIGTERM};
                             f.shellSetup = "ulimit -c 0";
                           }));
  EXPECT_EQ(r.signal, SIGTERM);
}

TEST(SecondSignal, EndsAnEndThatTheTimeoutBegan) {
  // The timeout's end waits out its grace for standard output, which the check holds
  // stuck writing into a pipe nobody reads. The first of two signals sent then finds
  // the end taken; the second ends the process at once.
  const auto r =
      RunFaulty(kFixture, {"-test.run=LoopPrint", "-test.timeout=1s"}, faults([](Faults& f) {
                  f.stallStdout = true;
                  f.signalAfter = 1250ms;
                  f.signals = {SIGTERM, SIGHUP};
                }));
  EXPECT_TRUE(r.signal == SIGTERM || r.signal == SIGHUP)
      << "status " << r.status << ", signal " << r.signal << "\n"
      << head(r.err);
}

TEST(IgnoredSignals, StayIgnored) {
  const auto r =
      RunFaulty(kFixture, {"-test.run=PrintsThenHangs", "-test.timeout=1s"}, faults([](Faults& f) {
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
                           faults([](Faults& f) { f.limit = 20s; }));
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(MaskDurations(r.out), "--- FAIL: TestStopWithoutMemory (0.XXs)\n");
  EXPECT_EQ(r.err,
            "panic: out of memory on purpose [recovered]\n\tpanic: out of memory on purpose\n\n"
            "(no trace: std::bad_alloc)\n\n");
  EXPECT_EQ(r.status, 2);
}

TEST(ReportWithoutMemory, TimeoutStillReports) {
  const auto r = RunFaulty(kFixture, {"-test.run=HangWithoutMemory", "-test.timeout=100ms"},
                           faults([](Faults& f) { f.limit = 20s; }));
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "panic: test timed out after 100ms\nrunning tests:\n\tTestHangWithoutMemory (0s)\n\n"
            "(no trace: std::bad_alloc)\n\n(no trace: std::bad_alloc)\n\n");
  EXPECT_EQ(r.status, 2);
}

// --- a small stack ---

TEST(SmallStack, ChecksAndReportsHaveTheirOwn) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtimes need a larger main stack";
  const Faults small = faults([](Faults& f) { f.shellSetup = "ulimit -s 32"; });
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
  const auto r = RunFaulty(kDay22, c.args, faults([&](Faults& f) {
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
                 1,
                 "=== RUN   TestPart1\n",
                 "panic: cannot start a thread for TestPart1: Resource temporarily unavailable\n\n"
                 "runner:\n"},
        NoThread{{"-test.v"},
                 0,
                 "",
                 "panic: cannot start a thread for the signal watcher: Resource temporarily "
                 "unavailable\n\nrunner:\n"},
        NoThread{{"-test.timeout=1m"},
                 1,
                 "",
                 "panic: cannot start a thread for the timeout alarm: Resource temporarily "
                 "unavailable\n\nrunner:\n"}));

// --- the streams themselves ---

TEST(NonBlockingStdout, IsWaitedOnNotAFailure) {
  const auto r = RunFaulty(kDay16, {}, faults([](Faults& f) {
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
      RunFaulty(kFixture, GetParam().args, faults([](Faults& f) { f.stderrClosed = true; }));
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
                           faults([](Faults& f) { f.stderrJoinsStdout = true; }));
  EXPECT_TRUE(MaskDurations(r.out).starts_with(
      "output 1 of -2\nbefore the stop\n--- FAIL: TestStop (0.XXs)\n"
      "panic: ParseInt: parsing \"12x\": invalid syntax [recovered]\n"))
      << head(r.out);
  EXPECT_EQ(r.status, 2);
}

TEST(HarnessLines, ReachAPipeAsTheyHappen) {
  // TestHang never ends, so its start line can only be seen if it went out at once.
  const auto r =
      RunFaulty(kFixture, {"-test.v", "-test.run=^TestPass$|^TestHang$"}, faults([](Faults& f) {
                  f.signalWhen = "=== RUN   TestHang\n";
                  f.signals = {SIGKILL};
                  f.limit = 20s;
                }));
  EXPECT_FALSE(r.killed) << "the start line did not arrive";
  EXPECT_EQ(MaskDurations(r.out),
            "=== RUN   TestPass\noutput 1 of -2\n--- PASS: TestPass (0.XXs)\n"
            "=== RUN   TestHang\n");
  EXPECT_EQ(r.signal, SIGKILL);
}

}  // namespace
