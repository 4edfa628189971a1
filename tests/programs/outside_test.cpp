// The ends of a run against what comes from outside the process and what a busy
// machine does to it: an alarm that wakes late, the harness's own signals sent by
// another process or pending when it starts, a signal queue too small, the calls that
// prepare an end failing, a process stopped past its limit. Each end is decided once:
// a run ends with its verdict or with the timeout's report, never both.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "expected.hpp"
#include "process.hpp"
#include "programs.hpp"

namespace {

using namespace std::chrono_literals;
using testproc::Faults;
using testproc::FaultsWith;
using testproc::kDay22;
using testproc::kFixture;
using testproc::kNoAnswer;
using testproc::MaskDurations;
using testproc::MaskTraces;
using testproc::RunFaulty;
using testproc::TimeoutHead;

constexpr bool kSanitized = SANITIZED;
const std::string kPreloadSkip = "the sanitizers' runtimes must come first in the process";

// `text` with the running check's time on the report's list, "\tTestX (3s)\n", written
// "(Ns)": how long a check outlived its limit depends on the machine.
std::string maskSeconds(std::string text) {
  const std::size_t listed = text.find("running tests:\n\t");
  if (listed == std::string::npos) return text;
  const std::size_t open = text.find(" (", listed);
  const std::size_t close = text.find("s)\n", open);
  if (open == std::string::npos || close == std::string::npos) return text;
  text.replace(open + 2, close - open - 2, "N");
  return text;
}

const std::string kDay22Verbose = testproc::kRunPart1 + testproc::kRunPart2 + "PASS\n";

// --- an alarm that wakes late ---

TEST(LateAlarm, ACheckThatOutlivesTheLimitEndsAsTheTimeoutNotWithItsResult) {
  if (kSanitized) GTEST_SKIP() << kPreloadSkip;
  // The alarm's thread (and the watcher's) is held until long after the check, which
  // waits 200 ms for its input, has outlived the limit of 50 ms: the runner itself
  // ends the run as the timeout before the check's result line.
  const auto r =
      RunFaulty(kFixture, {"-test.run=^TestWaitsForInput$", "-test.v", "-test.timeout=50ms"},
                FaultsWith([](Faults& f) {
                  f.env = {std::string("LD_PRELOAD=") + HELD_THREADS_PRELOAD,
                           "HELD_STACK_SIZE=2097152", "HELD_FOR_MS=1000"};
                  f.holdStdin = 200ms;
                  f.holdStdinFrom = "waiting";
                }));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "=== RUN   TestWaitsForInput\n");
  EXPECT_EQ(maskSeconds(MaskTraces(r.err)),
            "waiting\n" + TimeoutHead("50ms") +
                "\nrunning tests:\n\tTestWaitsForInput (Ns)\n\ncheck TestWaitsForInput:\n" +
                kNoAnswer + "\n\nrunner:\n<frames>\n\n");
}

// --- the harness's own signals, from outside ---

struct Outside {
  std::string what;
  int offset;  // above SIGRTMIN
};

const std::vector<Outside> kHarnessSignals = {
    {"capture", 3}, {"watcher_stop", 4}, {"watchdog", 5}, {"interrupt", 6}};

std::string nameOf(const testing::TestParamInfo<Outside>& testCase) { return testCase.param.what; }

// The fixture's TestPrintsThenHangs, started by `launcher` with its arguments where
// there is one, with `signals` sent once it is ready: what it printed, and how it
// ended.
testproc::FaultyResult printThenHang(const std::vector<std::string>& launcher,
                                     std::vector<int> signals) {
  std::vector<std::string> args = launcher;
  args.push_back(kFixture);
  args.push_back("-test.run=^TestPrintsThenHangs$");
  const std::string program = args.front();
  args.erase(args.begin());
  return RunFaulty(program, args, FaultsWith([&](Faults& f) {
                     f.signalWhen = "ready";
                     f.signals = std::move(signals);
                     f.signalGap = 100ms;
                   }));
}

// The run went on as if nothing had come, and SIGTERM ended it with what it printed.
void expectEndedBySigterm(const testproc::FaultyResult& r) {
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.signal, SIGTERM);
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(r.out, lines);
  EXPECT_EQ(r.err, "ready\n");
}

class FromOutside : public testing::TestWithParam<Outside> {};

// One sent by another process changes nothing.
TEST_P(FromOutside, ChangesNothing) {
  expectEndedBySigterm(printThenHang({}, {SIGRTMIN + GetParam().offset, SIGTERM}));
}

class PendingAtStart : public testing::TestWithParam<Outside> {};

// One that was pending, blocked, when the program started changes nothing either.
TEST_P(PendingAtStart, ChangesNothing) {
  expectEndedBySigterm(printThenHang(
      {WITH_PENDING_SIGNALS, "+" + std::to_string(GetParam().offset), "--"}, {SIGTERM}));
}

INSTANTIATE_TEST_SUITE_P(HarnessSignals, FromOutside, testing::ValuesIn(kHarnessSignals), nameOf);
INSTANTIATE_TEST_SUITE_P(HarnessSignals, PendingAtStart, testing::ValuesIn(kHarnessSignals),
                         nameOf);

// --- signals that cannot be queued ---

class SignalQueue : public testing::TestWithParam<int> {};

TEST_P(SignalQueue, TooSmallForAnEndIsAStopAtTheStart) {
  const std::string most = std::to_string(GetParam());
  const auto r = RunFaulty(kDay22, {"-test.v"}, FaultsWith([&](Faults& f) {
                             // dash's ulimit cannot set it.
                             f.shellSetup = "exec prlimit --sigpending=" + most + R"( "$0" "$@")";
                           }));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(MaskTraces(r.err), "panic: cannot end a run with at most " + most +
                                   " signals queued (ulimit -i " + most +
                                   "): it needs 6\n\nrunner:\n<frames>\n\n");
}

INSTANTIATE_TEST_SUITE_P(Limits, SignalQueue, testing::Values(0, 2, 5));

TEST(SignalWatcher, StopsWhereTheSignalThatWakesItIsRefused) {
  if (kSanitized) GTEST_SKIP() << kPreloadSkip;
  const auto r = RunFaulty(
      kDay22, {"-test.v"}, FaultsWith([](Faults& f) {
        f.env = {std::string("LD_PRELOAD=") + FAILING_CALLS_PRELOAD, "FAILING_CALL=stop_signal"};
      }));
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(MaskDurations(r.out), kDay22Verbose);
  EXPECT_EQ(r.err, "");
}

// --- the calls that prepare an end ---

struct Failing {
  std::string call;
  std::string text;  // the stop's
};

class FailingSetup : public testing::TestWithParam<Failing> {};

TEST_P(FailingSetup, IsAStopAtTheStart) {
  if (kSanitized) GTEST_SKIP() << kPreloadSkip;
  const auto r = RunFaulty(kFixture, {"-test.run=^TestHangInTrace$", "-test.timeout=100ms"},
                           FaultsWith([](Faults& f) {
                             f.env = {std::string("LD_PRELOAD=") + FAILING_CALLS_PRELOAD,
                                      "FAILING_CALL=" + GetParam().call};
                           }));
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  const std::string report = GetParam().call == "clock_gettime"
                                 ? "panic: " + GetParam().text + "\n"
                                 : "panic: " + GetParam().text + "\n\nrunner:\n<frames>\n\n";
  EXPECT_EQ(MaskTraces(r.err), report);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FailingSetup,
    testing::Values(
        Failing{"sigaction",
                "cannot install the handler of the signal that asks a thread for its calls: "
                "Invalid argument"},
        Failing{"timer_create", "cannot make the watchdog's timer: Invalid argument"},
        Failing{"timer_settime", "cannot set the watchdog's timer: Invalid argument"},
        // Without a clock, nothing can be written by a deadline: the stop's line alone.
        Failing{"clock_gettime", "cannot read the monotonic clock: Invalid argument"}),
    [](const testing::TestParamInfo<Failing>& testCase) { return testCase.param.call; });

// --- a process stopped past its limit ---

TEST(Stopped, ACheckWhoseStartLineWentOutIsNamedRunningHoweverLongItWasStopped) {
  // Stopped while its check waits for input, which is closed meanwhile, and continued
  // long after the limit: the check may be back from its function by the time the
  // run ends, but it was running, as its start line says.
  const auto r =
      RunFaulty(kFixture, {"-test.run=^TestWaitsForInput$", "-test.v", "-test.timeout=300ms"},
                FaultsWith([](Faults& f) {
                  f.signalWhen = "waiting";
                  f.signals = {SIGSTOP, SIGCONT};
                  f.signalGap = 1s;
                  f.holdStdin = 100ms;
                  f.holdStdinFrom = "waiting";
                }));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "=== RUN   TestWaitsForInput\n");
  const std::string head =
      "waiting\n" + TimeoutHead("300ms") +
      "\nrunning tests:\n\tTestWaitsForInput (Ns)\n\ncheck TestWaitsForInput:\n";
  const std::string runner = "\nrunner:\n<frames>\n\n";
  const std::string err = maskSeconds(MaskTraces(r.err));
  EXPECT_TRUE(err == head + kNoAnswer + "\n" + runner || err == head + "<frames>\n" + runner)
      << err;
}

}  // namespace
