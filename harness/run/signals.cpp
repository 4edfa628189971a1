#include "harness/run/signals.hpp"

#include <pthread.h>

#include <array>
#include <cerrno>
#include <ctime>

#include "harness/run/end/setup.hpp"
#include "harness/run/end/signal_table.hpp"
#include "harness/run/end_causes.hpp"

namespace harness {
namespace {

constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Sent by the runner to wake the watcher when the run no longer needs it.
int stopSignal() { return SignalNumber(HarnessSignal::stopWatcher); }

// How often the watcher looks whether it is to stop, should the signal that wakes it
// not be queued (the kernel refuses real-time signals beyond RLIMIT_SIGPENDING).
constexpr timespec kLookEvery{.tv_sec = 0, .tv_nsec = 100'000'000};

bool hasDefaultAction(int signal) {
  struct sigaction action {};
  return ::sigaction(signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
         action.sa_handler == SIG_DFL;
}

}  // namespace

Signals::Signals() {
  sigemptyset(&ending_);
  for (const int signal : kEndingSignals) {
    if (hasDefaultAction(signal)) sigaddset(&ending_, signal);
  }
  watched_ = ending_;
  sigaddset(&watched_, stopSignal());
  sigset_t before;
  Require(::pthread_sigmask(SIG_BLOCK, &watched_, &before) == 0, "block the ending signals");
  // Those that this blocks, and so unblocks again when the run no longer needs it.
  sigemptyset(&blocked_);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&watched_, signal) == 1 && sigismember(&before, signal) == 0) {
      sigaddset(&blocked_, signal);
    }
  }
  watcher_.emplace("the signal watcher", kServiceStack, [this] { watch(); });
}

Signals::~Signals() {
  stopping_.store(true);
  // Wakes the watcher at once where the signal can be queued; otherwise it sees
  // `stopping_` at its next look.
  (void)::pthread_kill(watcher_->Id(), stopSignal());
  watcher_->Join();
  ::pthread_sigmask(SIG_UNBLOCK, &blocked_, nullptr);
}

int Signals::next(const sigset_t& set) const {
  for (;;) {
    // Interrupted, as by the capture of this thread's trace, or timed out.
    const int signal = ::sigtimedwait(&set, nullptr, &kLookEvery);
    if (signal > 0 && sigismember(&ending_, signal) == 1) return signal;
    // Woken or not, only `stopping_` stops the watcher: a stop signal from outside
    // the process, or one left pending from before the run, changes nothing.
    if (stopping_.load()) return 0;
  }
}

void Signals::watch() {
  const int signal = next(watched_);
  if (signal == 0) return;
  // From here on this thread takes those signals by their default action, at once.
  ::pthread_sigmask(SIG_UNBLOCK, &ending_, nullptr);
  EndWithSignal(signal);
  // Another end is on its way; a second signal ends the process at once. The runner
  // may still stop this thread on its way out.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, stopSignal());
  (void)next(stop);
}

}  // namespace harness
