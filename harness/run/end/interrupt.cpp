#include "harness/run/end/interrupt.hpp"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "harness/run/end/monotonic.hpp"
#include "harness/run/end/setup.hpp"
#include "harness/run/end/signal_table.hpp"

namespace harness {
namespace {

// The timer that interrupts the end's own writes at their deadlines, and the thread
// whose writes it interrupts (0 for none). Made before main: a signal handler may
// read it at any time.
struct InterruptState {
  timer_t timer{};
  std::atomic<bool> prepared{false};
  std::atomic<pid_t> target{0};
};
constinit InterruptState gState;

InterruptState& state() noexcept { return gState; }

int interruptSignal() { return SignalNumber(HarnessSignal::interrupt); }

// The timer's signal goes to whichever thread the process can take it on; that one
// hands it on to the thread it is meant for. A signal sent to a thread by name has
// done its work by arriving, and one from outside the process does nothing more.
void onInterrupt(int, siginfo_t* info, void*) {
  if (info->si_code != SI_TIMER) return;
  const int savedErrno = errno;
  const pid_t target = state().target.load();
  if (target != 0 && target != ::gettid()) Interrupt(target);
  errno = savedErrno;
}

}  // namespace

void PrepareInterrupts() {
  if (state().prepared.load()) return;
  // No SA_RESTART: that is the point.
  Handler handler{.function = onInterrupt};
  sigemptyset(&handler.mask);
  InstallHandler(interruptSignal(), handler, "the signal that interrupts a write");
  state().timer = MakeTimer(interruptSignal(), "the timer of the writes' deadlines");
  state().prepared.store(true);
}

pid_t CurrentThreadId() noexcept { return ::gettid(); }

void Interrupt(pid_t thread) noexcept { (void)::tgkill(::getpid(), thread, interruptSignal()); }

InterruptFrom::InterruptFrom(std::chrono::steady_clock::time_point deadline) noexcept {
  InterruptState& interrupts = state();
  if (!interrupts.prepared.load()) return;
  interrupts.target.store(::gettid());
  const itimerspec at{.it_interval = {.tv_sec = 0, .tv_nsec = 1'000'000},
                      .it_value = OnMonotonicClock(deadline)};
  ::timer_settime(interrupts.timer, TIMER_ABSTIME, &at, nullptr);
}

InterruptFrom::~InterruptFrom() {
  InterruptState& interrupts = state();
  if (!interrupts.prepared.load()) return;
  const itimerspec off{};
  ::timer_settime(interrupts.timer, 0, &off, nullptr);
  interrupts.target.store(0);
}

}  // namespace harness
