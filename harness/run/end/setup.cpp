#include "harness/run/end/setup.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "harness/run/end/leave.hpp"
#include "harness/run/lines/texts.hpp"
#include "utils/stop.hpp"

namespace harness {
namespace {

// The signals that the ends of a run may have queued at once beyond the timers': the
// calls asked of the running check and of the runner, an interrupted write, and the
// signal watcher woken.
constexpr rlim_t kQueuedBeyondTimers = 4;

}  // namespace

void Require(bool succeeded, std::string_view step) {
  if (!succeeded) utils::Panic(utils::Error{SetupFailure(step, std::strerror(errno))});
}

void InstallHandler(int signal, const Handler& handler, std::string_view what) {
  struct sigaction action {};
  action.sa_sigaction = handler.function;
  action.sa_flags = SA_SIGINFO | handler.flags;
  action.sa_mask = handler.mask;
  Require(::sigaction(signal, &action, nullptr) == 0,
          "install the handler of " + std::string(what));
}

timer_t MakeTimer(int signal, std::string_view what) {
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = signal;
  timer_t timer{};
  Require(::timer_create(CLOCK_MONOTONIC, &event, &timer) == 0, "make " + std::string(what));
  const itimerspec later{.it_interval = {}, .it_value = {.tv_sec = 3600, .tv_nsec = 0}};
  const itimerspec off{};
  Require(::timer_settime(timer, 0, &later, nullptr) == 0 &&
              ::timer_settime(timer, 0, &off, nullptr) == 0,
          "set " + std::string(what));
  return timer;
}

void RequireClock() noexcept {
  timespec now{};
  if (::clock_gettime(CLOCK_MONOTONIC, &now) == 0) return;
  const std::string text =
      "panic: " + SetupFailure("read the monotonic clock", std::strerror(errno)) + "\n";
  (void)!::write(STDERR_FILENO, text.data(), text.size());
  LeaveNow({.status = ExitStatus::stop});
}

void RequireSignalQueue() {
  rlimit queue{};
  Require(::getrlimit(RLIMIT_SIGPENDING, &queue) == 0, "read the limit of queued signals");
  // The limit is the user's, over all its processes: what others hold may leave less.
  constexpr rlim_t kNeeded = 2 + kQueuedBeyondTimers;
  if (queue.rlim_cur != RLIM_INFINITY && queue.rlim_cur < kNeeded) {
    const std::string most = std::to_string(queue.rlim_cur);
    utils::Panic(utils::Error{
        SetupFailure("end a run with at most " + most + " signals queued (ulimit -i " + most + ")",
                     "it needs " + std::to_string(kNeeded))});
  }
}

}  // namespace harness
