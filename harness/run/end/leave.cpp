/*
 * Ends the process by a signal's default action, or by _exit with a status.
 */
#include "harness/run/end/leave.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace harness {

void LeaveNow(Leave how) noexcept {
  if (how.signal > 0) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(how.signal, &byDefault, nullptr);
    // A blocked signal would stay pending and _exit would win: SIGTERM, 15, would give status 143.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, how.signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::pthread_kill(::pthread_self(), how.signal);
    ::_exit(128 + how.signal);
  }
  ::_exit(static_cast<int>(how.status));
}

}  // namespace harness
