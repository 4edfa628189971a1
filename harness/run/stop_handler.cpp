#include "harness/run/stop_handler.hpp"

#include <pthread.h>

#include <chrono>
#include <exception>
#include <optional>
#include <string_view>

#include "harness/run/ending.hpp"
#include "harness/run/report.hpp"
#include "harness/run/session.hpp"
#include "harness/run/thread.hpp"
#include "harness/run/trace.hpp"
#include "utils/output.hpp"
#include "utils/stop.hpp"

namespace harness {
namespace {

// What escaped, read in place: a stop brings the trace of where it was made; anything
// else gets the trace of where it ended the thread, which no unwinding has left.
struct Escaped {
  std::string_view text;
  Frames frames;
  bool thrown = false;  // the trace was taken inside the throw
};

Escaped describe() {
  if (!std::current_exception()) {
    return {"terminate called without an exception", CaptureHere(), false};
  }
  try {
    throw;
  } catch (const utils::Stop& stop) {
    const bool truncated = stop.frames().size() + 1 >= utils::Stop::kMaxFrames;
    return {stop.text(), Frames(stop.frames(), false, truncated), false};
  } catch (const std::exception& e) {
    return {e.what(), CaptureHere(), true};
  } catch (...) {
    return {"unknown exception", CaptureHere(), true};
  }
}

// How many outermost calls of the failed thread its trace leaves out.
std::size_t outerFrames(const Session* session, bool inCheck) {
  if (session == nullptr) return 0;
  if (inCheck) return session->checkOuterFrames.load();
  return ::pthread_equal(::pthread_self(), session->mainThread) ? session->runnerOuterFrames : 0;
}

[[noreturn]] void onStop() noexcept {
  const auto now = std::chrono::steady_clock::now();
  std::optional<Ending> ending = Ending::Claim();
  if (!ending) Ending::Await();
  const Escaped escaped = describe();

  Session* const session = CurrentSession();
  utils::Stream& out = session != nullptr ? session->out : utils::Stdout();
  utils::Stream& err = session != nullptr ? session->err : utils::Stderr();
  const RunningCheck* running = session != nullptr ? session->Running() : nullptr;
  const bool inCheck = running != nullptr && running->thread.load() == ::pthread_self();

  ending->FreezeOutput(out);
  Pieces result;
  if (inCheck) {
    ResultLine(result, session->marker, false, running->name, now - running->start);
    result << running->t->HeldOutput();
  }
  ending->WriteOut(result.View());

  Pieces head;
  StopHead(head, escaped.text, inCheck);
  // A failure elsewhere is the harness's own and says on which thread it happened.
  if (!inCheck) TraceHeading(head, CurrentThreadPurpose());
  ending->WriteErr(err, head.View());
  const std::size_t outer = outerFrames(session, inCheck);
  ending->WriteTrace(err, [&] {
    return escaped.thrown ? FormatThrownTrace(escaped.frames, outer)
                          : FormatTrace(escaped.frames, outer);
  });
  ending->Exit(ExitStatus::stop);
}

}  // namespace

void InstallStopHandler() { std::set_terminate(onStop); }

}  // namespace harness
