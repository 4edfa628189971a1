#include "harness/run/stop_handler.hpp"

#include <pthread.h>

#include <exception>

#include "harness/run/end/capture.hpp"
#include "harness/run/end_causes.hpp"
#include "harness/run/thread.hpp"
#include "utils/stop.hpp"

namespace harness {
namespace {

// What escaped, read in place: a stop brings the trace of where it was made; anything
// else gets the trace of where it ended the thread, which no unwinding has left.
StopFacts describe() {
  StopFacts facts;
  facts.thread = ::pthread_self();
  facts.purpose = CurrentThreadPurpose();
  if (!std::current_exception()) {
    facts.text = kTerminateWithoutException;
    facts.frames = CaptureHere();
    return facts;
  }
  try {
    throw;
  } catch (const utils::Stop& stop) {
    facts.text = stop.text();
    facts.frames = stop.frames();
  } catch (const std::exception& e) {
    facts.text = e.what();
    facts.frames = CaptureHere();
    facts.thrown = true;
  } catch (...) {
    facts.text = kUnknownException;
    facts.frames = CaptureHere();
    facts.thrown = true;
  }
  return facts;
}

[[noreturn]] void onStop() noexcept { EndWithStop(describe()); }

}  // namespace

void InstallStopHandler() { std::set_terminate(onStop); }

}  // namespace harness
