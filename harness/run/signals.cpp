#include "harness/run/signals.hpp"

#include <pthread.h>

#include <array>
#include <cerrno>

#include "harness/run/ending.hpp"
#include "utils/stream.hpp"

namespace harness {
namespace {

constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Sent by the runner to the watcher when the run no longer needs it.
int stopSignal() { return SIGRTMIN + 4; }

bool hasDefaultAction(int signal) {
  struct sigaction action {};
  return ::sigaction(signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
         action.sa_handler == SIG_DFL;
}

}  // namespace

Signals::Signals(const Session& session) {
  sigemptyset(&ending_);
  for (const int signal : kEndingSignals) {
    if (hasDefaultAction(signal)) sigaddset(&ending_, signal);
  }
  watched_ = ending_;
  sigaddset(&watched_, stopSignal());
  ::pthread_sigmask(SIG_BLOCK, &watched_, &previous_);
  watcher_.emplace("the signal watcher", kServiceStack, [this, &session] { watch(session); });
}

Signals::~Signals() {
  ::pthread_kill(watcher_->Id(), stopSignal());
  watcher_->Join();
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void Signals::watch(const Session& session) {
  for (;;) {
    const int signal = ::sigwaitinfo(&watched_, nullptr);
    if (signal < 0) continue;  // interrupted, as by the capture of this thread's trace
    if (signal == stopSignal()) return;
    // A second signal ends the process at once, by its default action.
    ::pthread_sigmask(SIG_UNBLOCK, &ending_, nullptr);
    std::optional<Ending> ending = Ending::Claim();
    // Another path is ending the process, the run's own end among them: that end
    // goes on, and stops this thread when it is the run's.
    if (!ending) continue;
    ending->FreezeOutput(session.out);
    ending->WriteOut({});
    ending->Raise(signal);
  }
}

BrokenPipesFail::BrokenPipesFail() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &previous_);
}

BrokenPipesFail::~BrokenPipesFail() { ::sigaction(SIGPIPE, &previous_, nullptr); }

void OnStdoutFailure(int error) {
  if (error == EPIPE) {
    std::optional<Ending> ending = Ending::Claim();
    if (!ending) Ending::Await();
    ending->Raise(SIGPIPE);
  }
  utils::PanicWriteError(error);
}

}  // namespace harness
