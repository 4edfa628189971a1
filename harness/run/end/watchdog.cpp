#include "harness/run/end/watchdog.hpp"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "harness/run/end/monotonic.hpp"
#include "harness/run/end/output_sink.hpp"
#include "harness/run/end/signal_table.hpp"
#include "harness/run/lines/texts.hpp"
#include "utils/stop.hpp"

namespace harness {
namespace {

// The watchdog's timer, and how it makes the process leave. Made before main: its
// signal handler may read it at any time.
struct WatchdogState {
  timer_t timer{};
  std::atomic<bool> prepared{false};
  std::atomic<bool> armed{false};
  Leave how{};
};
constinit WatchdogState gState;

WatchdogState& state() noexcept { return gState; }

int watchdogSignal() { return SignalNumber(HarnessSignal::watchdog); }

// Runs on whichever thread the signal finds: it only writes and leaves, as a signal
// handler may.
void onTime(int) {
  WriteNote(STDERR_FILENO, kCutShort);
  LeaveNow(state().how);
}

}  // namespace

// A timer rather than a thread of its own: a thread costs the start of every run
// more than all the rest of what an end prepares.
void PrepareWatchdog() {
  if (state().prepared.load()) return;
  struct sigaction action {};
  action.sa_handler = onTime;
  // Nothing else runs on the thread meanwhile, but what cuts its note short.
  sigfillset(&action.sa_mask);
  sigdelset(&action.sa_mask, SignalNumber(HarnessSignal::interrupt));
  ::sigaction(watchdogSignal(), &action, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = watchdogSignal();
  if (::timer_create(CLOCK_MONOTONIC, &event, &state().timer) != 0) {
    utils::Panic(utils::Error{TimerFailure("the watchdog's timer", std::strerror(errno))});
  }
  state().prepared.store(true);
}

void ArmWatchdog(std::chrono::steady_clock::time_point deadline, Leave how) noexcept {
  WatchdogState& watchdog = state();
  if (!watchdog.prepared.load() || watchdog.armed.exchange(true)) return;
  // Set once, before the timer is armed.
  watchdog.how = how;
  const itimerspec at{.it_interval = {}, .it_value = OnMonotonicClock(deadline)};
  ::timer_settime(watchdog.timer, TIMER_ABSTIME, &at, nullptr);
}

}  // namespace harness
