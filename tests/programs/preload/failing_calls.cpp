// Preloaded into a check program by the program tests: the call that FAILING_CALL
// names fails with EINVAL, as a library of the caller's could make it fail.
// "sigaction": installing a handler of the harness's signals (SIGRTMIN+3 to +6);
// "timer_create": every making of a timer; "timer_settime": every setting of one; "clock_gettime":
// every reading of the monotonic clock; "stop_signal": every pthread_kill of SIGRTMIN+4, the signal
// that wakes the signal watcher to stop, with EAGAIN, as a full signal queue refuses it.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

bool failing(std::string_view call) {
  const char* named = std::getenv("FAILING_CALL");
  return named != nullptr && call == named;
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int sigaction(int signal, const struct sigaction* action, struct sigaction* previous) {
  static const auto real =
      next<int (*)(int, const struct sigaction*, struct sigaction*)>("sigaction");
  if (failing("sigaction") && action != nullptr && signal >= SIGRTMIN + 3 &&
      signal <= SIGRTMIN + 6) {
    errno = EINVAL;
    return -1;
  }
  return real(signal, action, previous);
}

extern "C" int timer_create(clockid_t clock, sigevent* event, timer_t* timer) {
  static const auto real = next<int (*)(clockid_t, sigevent*, timer_t*)>("timer_create");
  if (failing("timer_create")) {
    errno = EINVAL;
    return -1;
  }
  return real(clock, event, timer);
}

extern "C" int timer_settime(timer_t timer, int flags, const itimerspec* value, itimerspec* old) {
  static const auto real =
      next<int (*)(timer_t, int, const itimerspec*, itimerspec*)>("timer_settime");
  if (failing("timer_settime")) {
    errno = EINVAL;
    return -1;
  }
  return real(timer, flags, value, old);
}

extern "C" int clock_gettime(clockid_t clock, timespec* time) {
  static const auto real = next<int (*)(clockid_t, timespec*)>("clock_gettime");
  if (failing("clock_gettime") && clock == CLOCK_MONOTONIC) {
    errno = EINVAL;
    return -1;
  }
  return real(clock, time);
}

extern "C" int pthread_kill(pthread_t thread, int signal) {
  static const auto real = next<int (*)(pthread_t, int)>("pthread_kill");
  if (failing("stop_signal") && signal == SIGRTMIN + 4) return EAGAIN;
  return real(thread, signal);
}
