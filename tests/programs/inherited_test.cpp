// The ends of a run under whatever the process inherits: standard descriptors that
// are closed, or open for reading, or the read end of a pipe, or a pty's master, or a
// socket; no /proc and few descriptors to spare; signals blocked from the start; a
// limit that must hold to the run's last byte; readers that stall and crawl; a
// standard output that never takes a byte, held by a thread that no signal reaches;
// and writers that meet the end's frozen streams. Each end must be exact and bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "expected.hpp"
#include "process.hpp"
#include "programs.hpp"

namespace {

using namespace std::chrono_literals;
using testproc::Faults;
using testproc::FaultsWith;
using testproc::kCutShortNote;
using testproc::kNoAnswer;
using testproc::MaskDurations;
using testproc::MaskTraces;
using testproc::RunFaulty;
using testproc::RunProgram;
using testproc::TimeoutHead;

using testproc::kDay16;
using testproc::kDay22;
using testproc::kDay22Solve;
using testproc::kFixture;
constexpr bool kSanitized = SANITIZED;

// An end's bound, and what a loaded machine may add to a process's start and end: a
// ceiling that only a hang passes.
constexpr auto kEndBound = 1s;
constexpr auto kSlack = 5s;

std::string head(std::string_view text, std::size_t bytes = 300) {
  return std::string(text.substr(0, bytes));
}

// "line 0\nline 1\n..." as TestLoopPrint prints it, for `bytes` bytes at least.
std::string numberedLines(std::size_t bytes) {
  std::string lines;
  for (std::int64_t i = 0; lines.size() < bytes; ++i) lines += "line " + std::to_string(i) + "\n";
  return lines;
}

// Standard output of a TestLoopPrint run whose report joined it: `opening` (its start
// line, in a verbose run), numbered lines from the first, whole, then the report on a
// line of its own, and no line after it.
void expectLinesThenTheReport(std::string_view out, std::string_view report,
                              std::string_view opening = "") {
  ASSERT_TRUE(out.starts_with(opening)) << head(out);
  out.remove_prefix(opening.size());
  const std::size_t at = out.find(report);
  ASSERT_NE(at, std::string_view::npos) << "no report in\n" << out.substr(out.size() - 300);
  const std::string_view lines = out.substr(0, at);
  if (!lines.empty()) {
    // The last line is whole, or cut short where the held bytes were given up; either
    // way one newline ends it, its own or the end's.
    ASSERT_TRUE(lines.ends_with('\n')) << lines.substr(lines.size() - 100);
    const std::string_view body = lines.substr(0, lines.size() - 1);
    EXPECT_FALSE(body.ends_with('\n')) << "an empty line before the report";
    EXPECT_TRUE(numberedLines(body.size()).starts_with(body))
        << "not the run's own lines before the report: ..." << body.substr(body.size() - 100);
  }
  EXPECT_EQ(out.substr(at).find("\nline "), std::string_view::npos)
      << "a line printed after the end began:\n"
      << out.substr(at, 400);
}

// Whether a timeout's report names TestHangInTrace as running: on a loaded machine
// the alarm can fire before the check has begun, and then no trace hangs. A test of
// the hang runs the program again, a few times at most, until the check had begun.
bool namesTheHang(std::string_view err) {
  return err.find("running tests:\n\tTestHangInTrace (") != std::string_view::npos;
}
constexpr int kRunsForTheHang = 3;

// Whether this process may hide /proc from a program (a mount namespace of its own).
bool canHideProc() {
  return std::system("unshare -m sh -c 'mount -t tmpfs none /proc' >/dev/null 2>&1") == 0;
}

// Runs the program with /proc hidden, after `more` setup commands.
std::string hiddenProc(std::string_view more = "") {
  return std::string(more) + (more.empty() ? "" : "; ") +
         R"(exec unshare -m sh -c 'mount -t tmpfs none /proc && exec "$0" "$@"' "$0" "$@")";
}

// --- standard descriptors closed at the start ---

TEST(ClosedDescriptor, StandardOutputIsAWriteErrorNotAnotherDescriptor) {
  const auto r = RunFaulty(kDay16, {}, FaultsWith([](Faults& f) { f.shellSetup = "exec 1>&-"; }));
  EXPECT_TRUE(r.err.starts_with("panic: write error on standard output: Bad file descriptor\n"))
      << head(r.err);
  EXPECT_EQ(r.status, 2);
}

TEST(ClosedDescriptor, StandardErrorLosesTheReportAndNeverMovesItToStandardOutput) {
  const std::string full = RunProgram(kDay16, {}).out;
  const auto r = RunFaulty(kDay16, {"-test.timeout=1ms"},
                           FaultsWith([](Faults& f) { f.shellSetup = "exec 2>&-"; }));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out.find("panic:"), std::string::npos) << "the report went to standard output";
  EXPECT_TRUE(full.starts_with(r.out)) << "standard output is no prefix of the run's";
}

TEST(ClosedDescriptor, ASolveProgramRefusesToWriteIntoAnotherDescriptor) {
  const std::string input = testing::TempDir() + "inherited_test_secrets.txt";
  std::ofstream(input) << "1\n2\n";
  // Standard error a pipe, so that a descriptor opened later would take 1's number.
  const auto r =
      RunFaulty(kDay22Solve, {input}, FaultsWith([](Faults& f) { f.shellSetup = "exec 1>&-"; }));
  EXPECT_EQ(r.err, "day22-solve: write error on standard output: Bad file descriptor\n");
  EXPECT_EQ(r.status, 2);
}

TEST(ClosedDescriptor, NothingThatASolveProgramOpensTakesItsNumber) {
  // A row longer than the steps, so that part 1's note on standard error writes out
  // its answer while the trace file, opened after the input, is still open.
  const std::string input = testing::TempDir() + "inherited_test_row.txt";
  const std::string trace = testing::TempDir() + "inherited_test_trace.txt";
  std::ofstream(input) << std::string(1200, '.') << "\n";
  const auto r = RunFaulty(testproc::kDay16Solve, {"--part", "1", "--trace", trace, input},
                           FaultsWith([](Faults& f) { f.shellSetup = "exec 1>&-"; }));
  EXPECT_TRUE(r.err.ends_with("day16-solve: write error on standard output: Bad file descriptor\n"))
      << r.err;
  EXPECT_EQ(r.status, 2);
  std::stringstream traced;
  traced << std::ifstream(trace).rdbuf();
  EXPECT_EQ(traced.str().find("part 1:"), std::string::npos) << "the answer went into the trace";
}

// --- standard output of any kind, written as it was given ---

struct Given {
  std::string what;
  std::string program;
  std::string setup;  // shell commands that make standard output what it is
};

class StdoutGiven : public testing::TestWithParam<Given> {};

TEST_P(StdoutGiven, MeetsItsOwnErrors) {
  const Given& c = GetParam();
  const auto r = RunFaulty(c.program, {}, FaultsWith([&](Faults& f) {
                             f.shellSetup = c.setup;
                             f.holdStdin = 60s;  // a pipe, which stays open and empty
                           }));
  EXPECT_FALSE(r.killed);
  EXPECT_TRUE(r.err.starts_with("panic: write error on standard output: Bad file descriptor\n"))
      << head(r.err);
  EXPECT_EQ(r.status, 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StdoutGiven,
                         testing::Values(Given{"read_only_day16", kDay16, "exec 1</dev/null"},
                                         Given{"read_only_day22", kDay22, "exec 1</dev/null"},
                                         Given{"read_end_of_a_pipe_day16", kDay16, "exec 1<&0"},
                                         Given{"read_end_of_a_pipe_day22", kDay22, "exec 1<&0"}),
                         [](const testing::TestParamInfo<Given>& testCase) {
                           return testCase.param.what;
                         });

// Everything that is in `fd` now, read until it has been quiet for a moment.
std::string drain(int fd) {
  std::string got;
  char buf[4096];
  for (pollfd entry{fd, POLLIN, 0}; ::poll(&entry, 1, 200) == 1 && (entry.revents & POLLIN);) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

const std::string kDay22Verbose =
    "=== RUN   TestPart1\n--- PASS: TestPart1 (0.XXs)\n=== RUN   TestPart2\n"
    "--- PASS: TestPart2 (0.XXs)\nPASS\n";

TEST(StdoutGiven, APtysMasterReachesItsSlave) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  const auto r =
      RunFaulty(kDay22, {"-test.v"}, FaultsWith([&](Faults& f) { f.stdoutFd = master; }));
  EXPECT_EQ(r.status, 0) << head(r.err);
  EXPECT_EQ(testproc::MaskDurations(drain(slave)), kDay22Verbose);
  ::close(master);
  ::close(slave);
}

TEST(StdoutGiven, ASocketTakesEveryByte) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  const auto r =
      RunFaulty(kDay22, {"-test.v"}, FaultsWith([&](Faults& f) { f.stdoutFd = ends[1]; }));
  ::close(ends[1]);
  EXPECT_EQ(r.status, 0) << head(r.err);
  EXPECT_EQ(testproc::MaskDurations(drain(ends[0])), kDay22Verbose);
  ::close(ends[0]);
}

// --- the end's report after what was written, whatever the process can open ---

struct Spare {
  std::string what;
  std::string setup;
  bool hidesProc = false;
  bool tooFewForASanitizer = false;  // the sanitizers' runtimes need descriptors too
};

class WithoutSpares : public testing::TestWithParam<Spare> {};

TEST_P(WithoutSpares, TheReportFollowsStandardOutputsLines) {
  const Spare& c = GetParam();
  if (c.hidesProc && kSanitized) GTEST_SKIP() << "the sanitizers' runtimes read /proc";
  if (c.hidesProc && !canHideProc()) GTEST_SKIP() << "no mount namespace for this process";
  if (c.tooFewForASanitizer && kSanitized) {
    GTEST_SKIP() << "the sanitizers' runtimes need more descriptors of their own";
  }
  const auto r =
      RunFaulty(kFixture, {"-test.run=^TestLoopPrint$", "-test.v", "-test.timeout=100ms"},
                FaultsWith([&](Faults& f) {
                  f.shellSetup = c.setup;
                  f.stderrJoinsStdout = true;
                  // A reader that stalls as the check prints and then crawls,
                  // so that the end begins with the check stuck in a write.
                  f.readBytesThenStall = 4096;
                  f.resumeStdoutAfter = 250ms;
                  f.readBytesPerSecond = 200'000;
                }));
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.status, 2);
  EXPECT_LT(r.elapsed, 100ms + kEndBound + kSlack);
  expectLinesThenTheReport(r.out, "panic: test timed out after 100ms\n",
                           "=== RUN   TestLoopPrint\n");
}

INSTANTIATE_TEST_SUITE_P(Limits, WithoutSpares,
                         testing::Values(Spare{"no_proc", hiddenProc(), true},
                                         Spare{"five_descriptors", "ulimit -n 5", false, true},
                                         Spare{"eight_descriptors", "ulimit -n 8"}),
                         [](const testing::TestParamInfo<Spare>& testCase) {
                           return testCase.param.what;
                         });

// --- signals blocked from the start ---

std::vector<int> realTimeSignals() {
  std::vector<int> signals;
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

std::vector<int> everySignal() {
  std::vector<int> signals;
  for (int signal = 1; signal <= SIGRTMAX; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) signals.push_back(signal);
  }
  return signals;
}

struct Blocked {
  std::string what;
  std::vector<int> signals;
};

class BlockedSignals : public testing::TestWithParam<Blocked> {};

TEST_P(BlockedSignals, TheTimeoutStillTracesBothThreads) {
  const auto r = RunFaulty(kFixture, {"-test.run=^TestHang$", "-test.timeout=100ms"},
                           FaultsWith([&](Faults& f) { f.blockedSignals = GetParam().signals; }));
  EXPECT_EQ(r.status, 2);
  for (const std::string_view heading : {"\ncheck TestHang:\n", "\nrunner:\n"}) {
    const std::size_t at = r.err.find(heading);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(at + heading.size(), 4), " 0# ") << r.err;
  }
}

TEST_P(BlockedSignals, TheWatchdogStillEndsAnEndThatHangs) {
  std::string err;
  for (int run = 0; run < kRunsForTheHang && !namesTheHang(err); ++run) {
    const auto r = RunFaulty(kFixture, {"-test.run=^TestHangInTrace$", "-test.timeout=100ms"},
                             FaultsWith([&](Faults& f) { f.blockedSignals = GetParam().signals; }));
    EXPECT_FALSE(r.killed);
    EXPECT_EQ(r.status, 2);
    err = r.err;
  }
  ASSERT_TRUE(namesTheHang(err)) << err;
  EXPECT_TRUE(err.ends_with(kCutShortNote)) << err;
}

INSTANTIATE_TEST_SUITE_P(Masks, BlockedSignals,
                         testing::Values(Blocked{"real_time", realTimeSignals()},
                                         Blocked{"every", everySignal()}),
                         [](const testing::TestParamInfo<Blocked>& testCase) {
                           return testCase.param.what;
                         });

// --- a standard output that never takes a byte, and threads that block signals ---

struct Unreachable {
  std::string what;
  std::string check;
  std::string err;  // traces masked

  friend void PrintTo(const Unreachable& c, std::ostream* os) { *os << c.what; }
};

class FullStdout : public testing::TestWithParam<Unreachable> {};

// Standard output is full from the start and never read, and a thread that blocks
// every signal stands in the end's way. The end gives standard output up at its
// deadline all the same and writes the whole report, where a wait that nothing cuts
// short would leave only the watchdog's note.
TEST_P(FullStdout, IsGivenUpAtItsDeadlineAndTheReportIsWhole) {
  const auto r = RunFaulty(kFixture, {"-test.run=^" + GetParam().check + "$"},
                           FaultsWith([](Faults& f) { f.fillStdout = true; }));
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(MaskTraces(r.err), GetParam().err) << r.err;
  EXPECT_EQ(r.out.find_first_not_of('f'), std::string::npos) << "a byte went out after the fill";
}

INSTANTIATE_TEST_SUITE_P(
    Threads, FullStdout,
    testing::Values(
        // The stop's end runs on the check's thread, which blocks every signal: the
        // interrupt that ends the end's own write at its deadline must reach it.
        Unreachable{"end_on_a_thread_that_blocks_signals", "TestStopsWithSignalsBlocked",
                    testproc::StopHead(R"(ParseInt: parsing "signals blocked": invalid syntax)") +
                        "<frames>\n\n"},
        // The check holds standard output in a write and blocks every signal, so that
        // it cannot be made to let go; another thread stops.
        Unreachable{"writer_that_blocks_signals", "TestStopsWhileAWriterCannotBeInterrupted",
                    "panic: ParseInt: parsing \"the writer is stuck\": invalid syntax\n\n"
                    "the stopper:\n<frames>\n\n"}),
    [](const testing::TestParamInfo<Unreachable>& testCase) { return testCase.param.what; });

// --- the limit holds to the run's last byte ---

struct LastWrite {
  std::string what;
  std::string program;
  std::vector<std::string> args;
  Faults faults;
  std::string errStart;  // where standard error can take the report
};

class LimitToTheLastByte : public testing::TestWithParam<LastWrite> {};

TEST_P(LimitToTheLastByte, AWriteThatCannotFinishEndsTheRunAsTheTimeoutDoes) {
  const LastWrite& c = GetParam();
  const auto r = RunFaulty(c.program, c.args, c.faults);
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 2);
  EXPECT_LT(r.elapsed, 300ms + kEndBound + kSlack);
  if (!c.errStart.empty()) {
    EXPECT_TRUE(r.err.starts_with(c.errStart)) << head(r.err);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, LimitToTheLastByte,
    testing::Values(LastWrite{"verdict",
                              kDay22,
                              {"-test.timeout=300ms"},
                              FaultsWith([](Faults& f) { f.fillStdout = true; }),
                              "panic: test timed out after 300ms\nrunning tests:\n\nrunner:\n"},
                    LastWrite{"warning_of_no_passes",
                              kDay22,
                              {"-test.timeout=300ms", "-test.count=0"},
                              FaultsWith([](Faults& f) { f.fillStderr = true; }),
                              ""},
                    LastWrite{"warning_of_no_match",
                              kDay16,
                              {"-test.timeout=300ms", "-test.run=Nothing"},
                              FaultsWith([](Faults& f) { f.fillStderr = true; }),
                              ""}),
    [](const testing::TestParamInfo<LastWrite>& testCase) { return testCase.param.what; });

TEST(LimitToTheLastByte, ARunThatOutlivesItHoweverLateTheAlarmWakesEndsAsTheTimeoutDoes) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtimes must come first in the process";
  // The harness's own threads, the alarm's among them, are held at their start until
  // the run, which takes some milliseconds, has long outlived its limit: the runner
  // itself ends it as the timeout, before the next line it would write. Which line
  // that is depends on how fast the first check ran; a check that was back from its
  // function has no calls to show.
  const auto r = RunFaulty(kDay16, {"-test.timeout=1ms"}, FaultsWith([](Faults& f) {
                             f.env = {std::string("LD_PRELOAD=") + HELD_THREADS_PRELOAD,
                                      "HELD_STACK_SIZE=2097152", "HELD_FOR_MS=100"};
                           }));
  EXPECT_EQ(r.status, 2);
  const std::string runner = "runner:\n<frames>\n\n";
  const std::string head = TimeoutHead("1ms") + "\n\n";
  const std::string err = testproc::MaskTraces(r.err);
  EXPECT_TRUE(err == head + runner ||
              err == head + "check TestPart1:\n" + kNoAnswer + "\n\n" + runner ||
              err == head + "check TestPart2:\n" + kNoAnswer + "\n\n" + runner)
      << err;
}

// A list is no run: the limit does not cover it.
TEST(LimitToTheLastByte, AListIsWrittenWhateverTheLimit) {
  const auto r = RunFaulty(kDay22, {"-test.timeout=1ns", "-test.list=."}, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "TestPart1\nTestPart2\n");
  EXPECT_EQ(r.err, "");
}

// --- readers that stall and crawl ---

struct Crawl {
  std::string what;
  std::vector<std::string> args;
  std::string report;
  std::string opening;
};

class CrawlingReader : public testing::TestWithParam<Crawl> {};

TEST_P(CrawlingReader, GetsTheReportAfterWhatWasWritten) {
  const auto r = RunFaulty(kFixture, GetParam().args, FaultsWith([](Faults& f) {
                             f.stderrJoinsStdout = true;
                             f.readBytesPerSecond = 100'000;
                           }));
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.status, 2);
  expectLinesThenTheReport(r.out, GetParam().report, GetParam().opening);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CrawlingReader,
    testing::Values(Crawl{"verbose",
                          {"-test.run=^TestLoopPrint$", "-test.v", "-test.timeout=100ms"},
                          "panic: test timed out after 100ms\n",
                          "=== RUN   TestLoopPrint\n"},
                    // Standard error joins standard output in the mode itself, in one stream.
                    Crawl{"test2json",
                          {"-test.run=^TestLoopPrint$", "-test.v=test2json", "-test.timeout=100ms"},
                          "panic: test timed out after 100ms\n",
                          "\x16=== RUN   TestLoopPrint\n"}),
    [](const testing::TestParamInfo<Crawl>& testCase) { return testCase.param.what; });

TEST(StalledReader, ThatResumesGetsNothingPrintedAfterTheClaim) {
  // The reader stalls while the check prints, well past the limit, and then takes
  // all, while the end still waits to write what standard output holds.
  const auto r = RunFaulty(kFixture, {"-test.run=^TestLoopPrint$", "-test.timeout=100ms"},
                           FaultsWith([](Faults& f) {
                             f.stderrJoinsStdout = true;
                             f.readBytesThenStall = 4096;
                             f.resumeStdoutAfter = 400ms;
                           }));
  EXPECT_FALSE(r.killed);
  EXPECT_EQ(r.status, 2);
  expectLinesThenTheReport(r.out, "panic: test timed out after 100ms\n");
  // As the limit passed, the check had printed what the reader took, what the pipe
  // holds (grown by the program to the most it may ask for) and what its buffer
  // holds, an eighth of that: no more may go out.
  std::ifstream maxSize("/proc/sys/fs/pipe-max-size");
  std::size_t pipe = 0;
  maxSize >> pipe;
  pipe = std::min<std::size_t>(pipe, 1 << 20);
  EXPECT_LE(r.out.find("panic: "), 4096 + pipe + pipe / 8 + 20)
      << "more went out than had been printed as the end began";
}

// --- the watchdog's note, on every kind of standard error ---

struct NoteTo {
  std::string what;
  std::string setup;
  bool hidesProc = false;
  bool toFile = false;
  bool toSocket = false;
};

class WatchdogNote : public testing::TestWithParam<NoteTo> {};

TEST_P(WatchdogNote, ReachesStandardError) {
  const NoteTo& c = GetParam();
  if (c.hidesProc && kSanitized) GTEST_SKIP() << "the sanitizers' runtimes read /proc";
  if (c.hidesProc && !canHideProc()) GTEST_SKIP() << "no mount namespace for this process";
  const std::string file =
      testing::TempDir() + "inherited_test_note_" + c.what + "_" + std::to_string(::getpid());
  std::string err;
  for (int run = 0; run < kRunsForTheHang && !namesTheHang(err); ++run) {
    std::remove(file.c_str());
    int ends[2] = {-1, -1};
    if (c.toSocket) {
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    }
    const auto r = RunFaulty(kFixture, {"-test.run=^TestHangInTrace$", "-test.timeout=100ms"},
                             FaultsWith([&](Faults& f) {
                               f.shellSetup = c.setup;
                               if (c.toFile) f.stderrFile = file;
                               if (c.toSocket) f.stderrFd = ends[1];
                             }));
    err = r.err;
    if (c.toFile) {
      std::stringstream text;
      text << std::ifstream(file).rdbuf();
      err = text.str();
    }
    if (c.toSocket) {
      ::close(ends[1]);
      err = drain(ends[0]);
      ::close(ends[0]);
    }
    EXPECT_FALSE(r.killed);
    EXPECT_EQ(r.status, 2);
  }
  EXPECT_TRUE(err.starts_with("panic: test timed out after 100ms\n")) << err;
  ASSERT_TRUE(namesTheHang(err)) << err;
  EXPECT_TRUE(err.ends_with(kCutShortNote)) << err;
}

INSTANTIATE_TEST_SUITE_P(Kinds, WatchdogNote,
                         testing::Values(NoteTo{"pipe", ""},
                                         NoteTo{"regular_file", "", false, true},
                                         NoteTo{"unix_socket", "", false, false, true},
                                         NoteTo{"pipe_without_proc", hiddenProc(), true}),
                         [](const testing::TestParamInfo<NoteTo>& testCase) {
                           return testCase.param.what;
                         });

// --- writers that meet the end ---

TEST(FrozenStderr, TakesNothingAfterTheClaim) {
  // A thread writes to the run's standard error stream itself without end, not
  // through PrintErr (which parks on standard output first), while the check stops:
  // its lines go out up to the claim, and none after the report has begun.
  const auto r = RunFaulty(kFixture, {"-test.run=^TestWritesStderrWhileItStops$"}, {});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(MaskDurations(r.out), "--- FAIL: TestWritesStderrWhileItStops (0.XXs)\n");
  const std::string line = "written to standard error\n";
  const std::size_t report = r.err.find("panic: ");
  ASSERT_NE(report, std::string::npos) << head(r.err);
  ASSERT_GT(report, 0u) << "nothing written before the stop";
  std::string lines;
  while (lines.size() < report) lines += line;
  EXPECT_EQ(r.err.substr(0, report), lines);
  EXPECT_EQ(
      MaskTraces(r.err.substr(report)),
      testproc::StopHead(R"(ParseInt: parsing "while writing": invalid syntax)") + "<frames>\n\n")
      << r.err.substr(report);
}

// What /proc says of `thread` of `pid`: the processor time it has used, in clock
// ticks, and how many times it went to sleep (its voluntary context switches); none
// once the thread is gone.
struct ThreadUse {
  long ticks = 0;
  long sleeps = 0;
};

std::optional<ThreadUse> threadUse(pid_t pid, const std::string& thread) {
  const std::filesystem::path task =
      std::filesystem::path("/proc") / std::to_string(pid) / "task" / thread;
  std::ifstream stat(task / "stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  if (text.empty()) return std::nullopt;
  ThreadUse use;
  // utime and stime are the 14th and 15th fields, the 3rd being the first after the
  // command's closing parenthesis.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) use.ticks += std::stol(field);
  }
  std::ifstream status(task / "status");
  for (std::string line; std::getline(status, line);) {
    constexpr std::string_view kVoluntary = "voluntary_ctxt_switches:";
    if (line.starts_with(kVoluntary)) use.sleeps = std::stol(line.substr(kVoluntary.size()));
  }
  return use;
}

// What each thread of `pid` has used so far, by thread.
std::map<std::string, ThreadUse> threadUses(pid_t pid) {
  std::map<std::string, ThreadUse> uses;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    const std::string thread = task.path().filename();
    if (const std::optional<ThreadUse> use = threadUse(pid, thread)) uses[thread] = *use;
  }
  return uses;
}

// The threads that announced themselves with "writer TID" lines in `err`.
std::vector<std::string> announcedWriters(std::string_view err) {
  std::vector<std::string> writers;
  constexpr std::string_view kWriter = "writer ";
  for (std::size_t at = err.find(kWriter); at != std::string_view::npos;
       at = err.find(kWriter, at)) {
    at += kWriter.size();
    writers.emplace_back(err.substr(at, err.find('\n', at) - at));
  }
  return writers;
}

TEST(ParkedWriters, SleepUntilTheProcessLeaves) {
  // A stop's trace never comes, so its end waits for its watchdog; the check prints
  // meanwhile, and a second writer begins to once the end owns standard output.
  std::map<std::string, ThreadUse> before, after;
  std::vector<std::string> writers;
  const auto r =
      RunFaulty(kFixture, {"-test.run=^TestPrintsWhileTheEndHangs$"}, FaultsWith([&](Faults& f) {
                  f.env = {"FIXTURE_END_ALLOCATIONS=60000"};
                  f.watchWhen = "\nthe stopper:\n";
                  f.watch = [&](pid_t pid, const testproc::Result& sofar) {
                    writers = announcedWriters(sofar.err);
                    // Once the end has settled into its wait, well before its bound.
                    std::this_thread::sleep_for(200ms);
                    before = threadUses(pid);
                    std::this_thread::sleep_for(400ms);
                    after = threadUses(pid);
                  };
                }));
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.ends_with(kCutShortNote)) << r.err.substr(0, 300);
  ASSERT_EQ(writers.size(), 2u) << r.err.substr(0, 300);
  long mostUsed = 0;
  for (const auto& [thread, use] : after) {
    if (before.contains(thread)) mostUsed = std::max(mostUsed, use.ticks - before.at(thread).ticks);
  }
  // A thread that spun would have used most of the 400 ms; one asleep uses none.
  EXPECT_LT(mostUsed, ::sysconf(_SC_CLK_TCK) * 15 / 100) << "clock ticks of the busiest thread";
  // A writer that polled would wake every few milliseconds; a parked one goes to sleep
  // once, before the window or in it at the latest, and never wakes.
  for (const std::string& writer : writers) {
    ASSERT_TRUE(before.contains(writer) && after.contains(writer))
        << "writer " << writer << " not seen through the window";
    EXPECT_LE(after.at(writer).sleeps - before.at(writer).sleeps, 1) << "writer " << writer;
  }
}

}  // namespace
