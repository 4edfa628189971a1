// The steps that prepare the ends of a run, each checked as it is taken, at the
// start: a step that fails is a stop there, with its reason, rather than an end that
// later finds it missing (a death by a signal without its handler, a watchdog that
// never fires, a limit never enforced).
#pragma once

#include <signal.h>
#include <time.h>

#include <string_view>

namespace harness {

// A stop, "cannot STEP: REASON" from errno, unless `succeeded`.
void Require(bool succeeded, std::string_view step);

// The handler of a signal, with the flags beyond SA_SIGINFO and the signals it blocks.
struct Handler {
  void (*function)(int, siginfo_t*, void*) = nullptr;
  int flags = 0;
  sigset_t mask{};
};

// Installs `handler` for `signal`; the step is named by `what` ("the watchdog's signal").
void InstallHandler(int signal, const Handler& handler, std::string_view what);

// Makes a timer on the monotonic clock that sends `signal`, and sets and disarms it
// once, so that a timer that cannot be set is found now; named by `what`.
timer_t MakeTimer(int signal, std::string_view what);

// Checks that the monotonic clock can be read, which every deadline of a run reads:
// where it cannot, no end could be bounded, and the process leaves at once with
// status 2, the stop's line written as it is, without a trace.
void RequireClock() noexcept;

// Checks that as many signals can be queued as the ends of a run need at a time.
void RequireSignalQueue();

}  // namespace harness
