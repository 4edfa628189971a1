#include "harness/run/signals.hpp"

#include <pthread.h>

#include <array>

#include "harness/run/end/signal_table.hpp"
#include "harness/run/end_causes.hpp"

namespace harness {
namespace {

constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Sent by the runner to the watcher when the run no longer needs it.
int stopSignal() { return SignalNumber(HarnessSignal::stopWatcher); }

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
  ::pthread_sigmask(SIG_BLOCK, &watched_, &before);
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
  ::pthread_kill(watcher_->Id(), stopSignal());
  watcher_->Join();
  ::pthread_sigmask(SIG_UNBLOCK, &blocked_, nullptr);
}

void Signals::watch() {
  int signal = -1;
  // Interrupted, as by the capture of this thread's trace.
  while ((signal = ::sigwaitinfo(&watched_, nullptr)) < 0) {
  }
  if (signal == stopSignal()) return;
  // From here on this thread takes those signals by their default action, at once.
  ::pthread_sigmask(SIG_UNBLOCK, &ending_, nullptr);
  EndWithSignal(signal);
  // Another end is on its way; a second signal ends the process at once. The runner
  // may still stop this thread on its way out.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, stopSignal());
  while (::sigwaitinfo(&stop, nullptr) != stopSignal()) {
  }
}

}  // namespace harness
