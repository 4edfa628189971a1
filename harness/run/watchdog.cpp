#include "harness/run/watchdog.hpp"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "utils/stop.hpp"

namespace harness {
namespace {

// Set once, by ArmWatchdog, before the timer is armed.
Leave gLeave;
int gNoteFd = -1;
std::string_view gNote;
timer_t gTimer{};
std::atomic<bool> gPrepared{false};
std::atomic<bool> gArmed{false};

int watchdogSignal() { return SIGRTMIN + 5; }

// Runs on whichever thread the signal finds: it only writes and leaves, as a signal
// handler may.
void onTime(int) {
  if (gNoteFd >= 0) (void)!::write(gNoteFd, gNote.data(), gNote.size());
  LeaveNow(gLeave);
}

}  // namespace

// A timer rather than a thread of its own: a thread costs the start of every run
// more than all the rest of what an end prepares.
void PrepareWatchdog() {
  if (gPrepared.load()) return;
  struct sigaction action {};
  action.sa_handler = onTime;
  sigfillset(&action.sa_mask);
  ::sigaction(watchdogSignal(), &action, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = watchdogSignal();
  if (::timer_create(CLOCK_MONOTONIC, &event, &gTimer) != 0) {
    utils::Panic(
        utils::Error{std::string("cannot make the watchdog's timer: ") + std::strerror(errno)});
  }
  gPrepared.store(true);
}

void ArmWatchdog(std::chrono::steady_clock::time_point deadline, Leave how, int noteFd,
                 std::string_view note) noexcept {
  if (!gPrepared.load() || gArmed.exchange(true)) return;
  gLeave = how;
  gNoteFd = noteFd;
  gNote = note;
  // steady_clock is CLOCK_MONOTONIC, so the deadline is a time on that clock.
  const auto since = deadline.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  itimerspec at{};
  at.it_value = {.tv_sec = static_cast<time_t>(seconds.count()),
                 .tv_nsec = static_cast<long>((since - seconds).count())};
  ::timer_settime(gTimer, TIMER_ABSTIME, &at, nullptr);
}

}  // namespace harness
