#include "harness/run/end/watchdog.hpp"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "harness/run/end/monotonic.hpp"
#include "harness/run/end/output_sink.hpp"
#include "harness/run/end/setup.hpp"
#include "harness/run/end/signal_table.hpp"
#include "harness/run/lines/texts.hpp"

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
// handler may. A signal that is not the armed timer's (one sent from outside, say)
// changes nothing.
void onTime(int, siginfo_t* info, void*) {
  if (info->si_code != SI_TIMER || !state().armed.load()) return;
  NoteCutShort(STDERR_FILENO);
  LeaveNow(state().how);
}

std::atomic<bool> gNoted{false};

}  // namespace

// A timer rather than a thread of its own: a thread costs the start of every run
// more than all the rest of what an end prepares.
void PrepareWatchdog() {
  if (state().prepared.load()) return;
  // Nothing else runs on the thread meanwhile, but what cuts its note short.
  Handler handler{.function = onTime};
  sigfillset(&handler.mask);
  sigdelset(&handler.mask, SignalNumber(HarnessSignal::interrupt));
  InstallHandler(watchdogSignal(), handler, "the watchdog's signal");
  state().timer = MakeTimer(watchdogSignal(), "the watchdog's timer");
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

void NoteCutShort(int fd) noexcept {
  if (!gNoted.exchange(true)) WriteNote(fd, kCutShort);
}

}  // namespace harness
