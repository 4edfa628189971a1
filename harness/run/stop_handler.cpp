#include "harness/run/stop_handler.hpp"

#include <pthread.h>

#include <chrono>
#include <exception>
#include <string_view>

#include "harness/run/capture.hpp"
#include "harness/run/ending.hpp"
#include "harness/run/report.hpp"
#include "harness/run/session.hpp"
#include "harness/run/thread.hpp"
#include "utils/stop.hpp"

namespace harness {
namespace {

// What escaped, read in place: a stop brings the trace of where it was made; anything
// else gets the trace of where it ended the thread, which no unwinding has left.
struct Escaped {
  std::string_view text;
  utils::Frames frames;
  bool thrown = false;  // the trace was taken inside the throw
};

Escaped describe() {
  if (!std::current_exception()) return {"terminate called without an exception", CaptureHere()};
  try {
    throw;
  } catch (const utils::Stop& stop) {
    return {stop.text(), stop.frames()};
  } catch (const std::exception& e) {
    return {e.what(), CaptureHere(), true};
  } catch (...) {
    return {"unknown exception", CaptureHere(), true};
  }
}

[[noreturn]] void onStop() noexcept {
  Ending& ending = Ending::ClaimOrWait({.status = ExitStatus::stop});
  const Escaped escaped = describe();
  const Session* session = CurrentSession();
  const Snapshot snapshot =
      session != nullptr ? session->Take(ending.Claimed() + kSnapshotWait, false) : Snapshot{};
  const std::optional<RunningCheck>& running = snapshot.running;
  const bool inCheck =
      running && running->thread && ::pthread_equal(*running->thread, ::pthread_self());

  // The held output is the check's own, read on its own thread.
  const Pieces result =
      inCheck ? ResultLine(session->marker, false, running->name, ending.Claimed() - running->start,
                           running->t->HeldOutput())
              : Pieces();
  const Pieces head = StopHead(escaped.text, inCheck);
  // A failure elsewhere is the harness's own and says on which thread it happened.
  const Pieces heading = inCheck ? Pieces() : TraceHeading(CurrentThreadPurpose());
  const ReportTrace trace{.heading = heading.View(),
                          .frames = &escaped.frames,
                          .thrown = escaped.thrown,
                          .missing = "(no calls)"};
  ending.Finish({.out = result.View(), .err = head.View(), .traces = {&trace, 1}});
}

}  // namespace

void InstallStopHandler() { std::set_terminate(onStop); }

}  // namespace harness
