#include "harness/run/watchdog.hpp"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "harness/run/end_state.hpp"
#include "harness/run/monotonic.hpp"
#include "harness/run/output_sink.hpp"
#include "harness/run/report.hpp"
#include "harness/run/signal_table.hpp"
#include "utils/stop.hpp"

namespace harness {
namespace {

EndState::Watchdog& state() noexcept { return TheEnd().watchdog; }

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
  EndState::Watchdog& watchdog = state();
  if (!watchdog.prepared.load() || watchdog.armed.exchange(true)) return;
  // Set once, before the timer is armed.
  watchdog.how = how;
  const itimerspec at{.it_interval = {}, .it_value = OnMonotonicClock(deadline)};
  ::timer_settime(watchdog.timer, TIMER_ABSTIME, &at, nullptr);
}

}  // namespace harness
