// What a run prepares for its end before any check can end it.
#include <execinfo.h>
#include <signal.h>

#include <chrono>
#include <string_view>

#include "harness/run/end/budget.hpp"
#include "harness/run/end/capture.hpp"
#include "harness/run/end/end_state.hpp"
#include "harness/run/end/ending.hpp"
#include "harness/run/end/interrupt.hpp"
#include "harness/run/end/setup.hpp"
#include "harness/run/end/signal_table.hpp"
#include "harness/run/end/watchdog.hpp"
#include "harness/run/lines/texts.hpp"

namespace harness {
namespace {

// The C library's own frames, such as those of pthread_once that an exception from
// std::call_once crosses, find the unwinder with dlopen on first use, which needs
// memory, and abort the process where there is none. backtrace() makes that first
// use, and says when it failed instead. Whether it worked.
bool loadUnwinderForLibc() {
  void* frame[1];
  return ::backtrace(frame, 1) > 0;
}

void ignore(int signal, struct sigaction& previous) {
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  ::sigaction(signal, &ignored, &previous);
}

}  // namespace

PreparedEnding::PreparedEnding() {
  EndState& end = TheEnd();
  ignore(SIGPIPE, end.previousPipe);
  ignore(SIGXFSZ, end.previousFileSize);
  if (!loadUnwinderForLibc()) {
    // Too little memory for a run that could report its own end.
    const std::string_view text[] = {kNoMemoryToStart};
    (void)end.fallbackErr.WriteUntil(text, std::chrono::steady_clock::now() + kEndBound);
    LeaveNow({.status = ExitStatus::stop});
  }
  RequireClock();
  RequireSignalQueue();
  PrepareThreadCapture();
  PrepareWatchdog();
  PrepareInterrupts();
  // Only now that each has its handler: one that was pending when the process
  // started (sent from outside) finds the handler, which ignores it.
  Require(
      UnblockSignals({HarnessSignal::capture, HarnessSignal::watchdog, HarnessSignal::interrupt}),
      "unblock the harness's signals");
}

PreparedEnding::~PreparedEnding() {
  EndState& end = TheEnd();
  ::sigaction(SIGPIPE, &end.previousPipe, nullptr);
  ::sigaction(SIGXFSZ, &end.previousFileSize, nullptr);
}

}  // namespace harness
