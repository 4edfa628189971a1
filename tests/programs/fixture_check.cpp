// A check program with checks that take every path the real ones never take: a
// mismatch, a stop, a hang, output, a diff of texts, stops on other threads and deep
// below the check, a check whose length the test decides, and the ends of a run
// under faults.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "harness/harness.hpp"
#include "harness/run/end/ending.hpp"
#include "harness/run/thread.hpp"
#include "utils/utils.hpp"

namespace {

// Set by a check to make every later allocation through operator new fail, or wait
// for good.
std::atomic<bool> gAllocationsFail{false};
std::atomic<bool> gAllocationsHang{false};

void TestPass(harness::T& t) {
  utils::Println("output", 1, "of", std::int64_t{-2});
  harness::Equal(t, std::int64_t{7}, std::int64_t{7});
}

void TestMismatch(harness::T& t) {
  utils::Println("before the mismatch");
  harness::Equal(t, std::int64_t{46}, std::int64_t{51});
  utils::Println("never written");
}

void TestTexts(harness::T& t) {
  harness::Equal(t, std::string("a\nb\nc\nd\ne\n"), std::string("a\nb\nX\nd\ne\n"), "grids differ");
}

void TestLists(harness::T& t) {
  harness::Equal(t, std::vector<std::int64_t>{1, 2, 3}, std::vector<std::int64_t>{1, 5, 3});
}

void TestStop(harness::T&) {
  utils::Println("before the stop");
  (void)utils::MustAtoi("12x");
}

// A stop two calls below the check, whose traces must show both calls.
std::int64_t readNumber(std::string_view text) { return utils::MustAtoi(text); }
std::int64_t readBoth(std::string_view first, std::string_view second) {
  return readNumber(first) + readNumber(second);
}
void TestStopTwoDeep(harness::T&) { utils::Println("sum", readBoth("1", "2x")); }

void TestHang(harness::T&) {
  utils::Println("hanging");
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Prints numbered lines until the process ends, so the alarm fires mid-output.
void TestLoopPrint(harness::T&) {
  for (std::int64_t i = 0;; ++i) utils::Println("line", i);
}

// Stops after about 20ms, so that with a timeout near that the two race.
void TestLateBadNumber(harness::T&) {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  (void)utils::MustAtoi("late");
}

// Prints, waits until an end of the process has frozen standard output, prints again
// and returns, as a check that outlives the alarm's firing would.
void TestOutlivesTheAlarm(harness::T&) {
  utils::Println("before the alarm");
  while (!harness::EndBegun()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (int i = 0; i < 1000; ++i) utils::Println("after the alarm");
}

// Writes `text` whole on standard error, past the streams. A write that fails ends
// the fixture with status 3, which no test expects, rather than leave its test waiting
// for the text.
void sayPastTheStreams(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::_Exit(3);
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Prints lines that wait in the buffer of a piped standard output, says "ready" on
// standard error past the streams, and hangs, so that a signal finds them waiting.
void TestPrintsThenHangs(harness::T&) {
  for (std::int64_t i = 0; i < 1000; ++i) utils::Println("line", i);
  sayPastTheStreams("ready\n");
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A stop whose report finds no memory to allocate.
void TestStopWithoutMemory(harness::T&) {
  utils::StopValue value = std::string("out of memory on purpose");
  gAllocationsFail = true;
  utils::Panic(std::move(value));
}

// A hang that the alarm reports while no memory can be allocated.
void TestHangWithoutMemory(harness::T&) {
  gAllocationsFail = true;
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A hang that the alarm reports while every allocation waits for good: the report's
// traces, which allocate, never come.
void TestHangInTrace(harness::T&) {
  gAllocationsHang = true;
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Logs through its handle, then stops: the logged text still goes out with its
// result line.
void TestLogsThenStops(harness::T& t) {
  t.LogError("logged before the stop", std::source_location::current());
  (void)utils::MustAtoi("after the log");
}

// A stop on a thread that the check starts through the harness, which names it.
void TestStopOnAHarnessThread(harness::T&) {
  const harness::Thread helper("the helper", harness::kServiceStack,
                               [] { (void)utils::MustAtoi("on the helper"); });
}

// A stop twelve calls below the check, so that its trace has more than ten frames.
[[gnu::noinline]] std::int64_t readAfterCalls(int calls, std::string_view text) {
  if (calls == 0) return utils::MustAtoi(text);
  const std::int64_t n = readAfterCalls(calls - 1, text);
  // Work after the call keeps each call a frame of its own.
  utils::Println("read", n);
  return n;
}
void TestStopDeep(harness::T&) { (void)readAfterCalls(12, "deep"); }

// Says "waiting" on standard error, past the streams, then reads standard input to
// its end: the test that holds standard input decides how long the check runs.
void TestWaitsForInput(harness::T&) {
  sayPastTheStreams("waiting\n");
  char buffer[64];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR)) return;
  }
}

// Prints once every later allocation waits for good, so that an end's traces never
// come; a second thread starts to print only a while after the end has begun, and so
// meets the streams that the end owns.
void TestPrintsWhileTheEndHangs(harness::T&) {
  const harness::Thread late("the late writer", harness::kServiceStack, [] {
    while (!harness::EndBegun()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (;;) utils::Println("late");
  });
  gAllocationsHang = true;
  for (std::int64_t i = 0;; ++i) utils::Println("line", i);
}

// A hang on a thread that blocks every signal, so that it cannot answer the
// timeout's request for its calls.
void TestBlocksSignals(harness::T&) {
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Throws what is no stop, one call below the check; the second check catches it and
// throws it on.
[[gnu::noinline]] void throwRuntimeError() { throw std::runtime_error("thrown on purpose"); }
void TestThrows(harness::T&) {
  throwRuntimeError();
  utils::Println("never written");
}
void TestRethrows(harness::T& t) {
  try {
    TestThrows(t);
  } catch (const std::exception&) {
    utils::Println("caught");
    throw;
  }
}

// A stop below more calls than a trace holds.
void TestFramesPastTheLimit(harness::T&) { (void)readAfterCalls(200, "past the limit"); }

constexpr harness::Program kProgram{
    .packagePath = "quillmere/fixture",
    .features = harness::kAllFeatures,
};

constexpr harness::Check tests[] = {
    {"TestPass", TestPass},
    {"TestMismatch", TestMismatch},
    {"TestTexts", TestTexts},
    {"TestLists", TestLists},
    {"TestStop", TestStop},
    {"TestStopTwoDeep", TestStopTwoDeep},
    {"TestHang", TestHang},
    {"TestLoopPrint", TestLoopPrint},
    {"TestLateBadNumber", TestLateBadNumber},
    {"TestOutlivesTheAlarm", TestOutlivesTheAlarm},
    {"TestPrintsThenHangs", TestPrintsThenHangs},
    {"TestStopWithoutMemory", TestStopWithoutMemory},
    {"TestHangWithoutMemory", TestHangWithoutMemory},
    {"TestHangInTrace", TestHangInTrace},
    {"TestLogsThenStops", TestLogsThenStops},
    {"TestStopOnAHarnessThread", TestStopOnAHarnessThread},
    {"TestStopDeep", TestStopDeep},
    {"TestWaitsForInput", TestWaitsForInput},
    {"TestPrintsWhileTheEndHangs", TestPrintsWhileTheEndHangs},
    {"TestBlocksSignals", TestBlocksSignals},
    {"TestThrows", TestThrows},
    {"TestRethrows", TestRethrows},
    {"TestFramesPastTheLimit", TestFramesPastTheLimit},
};

}  // namespace

namespace {

// FIXTURE_ALLOCATIONS=N makes every allocation through operator new from the Nth on
// (counted from 0, from the start of the process) fail.
std::int64_t allocationsAllowed() {
  const char* allowed = std::getenv("FIXTURE_ALLOCATIONS");
  return allowed != nullptr ? std::strtoll(allowed, nullptr, 10) : INT64_MAX;
}

std::atomic<std::int64_t> gAllocations{0};

}  // namespace

// The replacement pairs malloc with free, which GCC takes for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  static const std::int64_t allowed = allocationsAllowed();
  while (gAllocationsHang.load(std::memory_order_relaxed)) ::pause();
  if (!gAllocationsFail.load(std::memory_order_relaxed) && gAllocations.fetch_add(1) < allowed) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) { return harness::Main(kProgram, tests, argc, argv); }
