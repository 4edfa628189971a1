/*
 * Restores the default action and unblocks the signal before sending it, since an ignored or
 * blocked one would not end the process.
 */
#include "utils/end_by_signal.hpp"

#include <pthread.h>
#include <unistd.h>

#include <csignal>

namespace utils {

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::pthread_kill(::pthread_self(), signal);
  ::_exit(128 + signal);
}

}  // namespace utils
