#include "harness/run/watchdog.hpp"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

#include "harness/run/thread.hpp"

namespace harness {
namespace {

// Set once, by ArmWatchdog, before `gArmed`.
std::chrono::steady_clock::time_point gDeadline;
Leave gLeave;
int gNoteFd = -1;
std::string_view gNote;
std::atomic<int> gArmed{0};
std::atomic<bool> gStarted{false};

void watch() {
  gArmed.wait(0);
  // steady_clock is CLOCK_MONOTONIC, so the deadline is a time on that clock.
  const auto since = gDeadline.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const timespec at{.tv_sec = static_cast<time_t>(seconds.count()),
                    .tv_nsec = static_cast<long>((since - seconds).count())};
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
  if (gNoteFd >= 0) (void)!::write(gNoteFd, gNote.data(), gNote.size());
  LeaveNow(gLeave);
}

// Every signal blocked on the calling thread while it lives, and so on the threads
// that it starts.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous_);
  }
  ~AllSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace

void StartWatchdog() {
  if (gStarted.exchange(true)) return;
  // The watchdog takes no signal, so that one meant for the process reaches a thread
  // that handles it.
  const AllSignalsBlocked blocked;
  Thread thread("the watchdog", kServiceStack, watch);
  thread.Detach();
}

void ArmWatchdog(std::chrono::steady_clock::time_point deadline, Leave how, int noteFd,
                 std::string_view note) noexcept {
  if (!gStarted.load() || gArmed.load() != 0) return;
  gDeadline = deadline;
  gLeave = how;
  gNoteFd = noteFd;
  gNote = note;
  gArmed.store(1);
  gArmed.notify_one();
}

}  // namespace harness
