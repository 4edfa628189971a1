/*
 * Turns an exception that nothing caught into a report and ends the process with it.
 * InstallStopHandler registers onStop as the terminate handler, and onStop has describe reduce the
 * exception to a text and a trace. When the session has a running check, its FAIL line and held
 * output go out as well.
 */
#include <chrono>
#include <exception>
#include <string>

#include "harness/session.hpp"
#include "harness/trace.hpp"
#include "utils/output.hpp"
#include "utils/stop.hpp"

namespace harness {
namespace {

struct Reported {
  std::string text;
  std::string trace;
};

// What escaped: a stop brings the trace of where it was made; anything else gets
// the trace of where it ended the program.
Reported describe(std::exception_ptr escaped) {
  // Rethrowing a null exception_ptr is undefined, so this case comes first.
  if (!escaped) return {"terminate called without an exception", FormatTrace(CaptureHere())};
  try {
    // An exception_ptr cannot be inspected directly; rethrowing lets the handlers sort it by type.
    std::rethrow_exception(escaped);
  } catch (const utils::Stop& stop) {
    return {std::string(stop.text()), FormatTrace(stop.frames())};
  } catch (const std::exception& e) {
    return {e.what(), FormatTrace(CaptureHere())};
  } catch (...) {
    return {"unknown exception", FormatTrace(CaptureHere())};
  }
}

[[noreturn]] void onStop() {
  // Read first, so that building the trace does not count towards the check's elapsed time.
  const auto now = std::chrono::steady_clock::now();
  const Reported stop = describe(std::current_exception());
  Session& session = CurrentSession();
  std::string out, err;
  if (const std::optional<RunningCheck> running = session.Running()) {
    const auto elapsed = now - running->start;
    out = ResultLine(session.marker, false, running->name, elapsed) + running->t->HeldOutput();
    err = "panic: " + stop.text + " [recovered]\n\tpanic: " + stop.text + "\n\n";
  } else {
    err = "panic: " + stop.text + "\n\n";
  }
  err += stop.trace;
  utils::ExitProcess(2, out, err);
}

}  // namespace

void InstallStopHandler() { std::set_terminate(onStop); }

}  // namespace harness
