#include "harness/run/report.hpp"

#include <chrono>
#include <optional>

namespace harness {

namespace {

bool onCheckThread(const StopFacts& stop, const Snapshot& snapshot) {
  const std::optional<RunningCheck>& running = snapshot.running;
  // False also while the check is published but its thread has not registered itself, or has
  // already cleared itself.
  return running && running->thread && ::pthread_equal(*running->thread, stop.thread);
}

}  // namespace

// Members are initialised in the order of their declaration: inCheck_ chooses the other texts, and
// heading_ must exist before trace_ views it. inCheck_ also guards the reads of snapshot.running,
// which is set whenever it is true. The trace keeps a pointer to stop.frames, so `stop` must
// outlive the report.
StopReport::StopReport(std::string_view marker, const StopFacts& stop, const Snapshot& snapshot,
                       std::chrono::steady_clock::time_point claimed)
    : inCheck_(onCheckThread(stop, snapshot)),
      // The held output is the check's own, read on its own thread.
      result_(inCheck_
                  ? ResultLine(marker, false, snapshot.running->name,
                               claimed - snapshot.running->start, snapshot.running->t->HeldOutput())
                  : Pieces()),
      head_(StopHead(stop.text, inCheck_)),
      // A failure elsewhere is the harness's own and says on which thread it happened.
      heading_(inCheck_ ? Pieces() : TraceHeading(stop.purpose)),
      trace_{.heading = heading_.View(),
             .frames = &stop.frames,
             .thrown = stop.thrown,
             .missing = kNoCalls} {}

Report StopReport::View() const {
  return {.out = result_.View(), .err = head_.View(), .traces = {&trace_, 1}};
}

namespace {

std::optional<RunningFacts> factsOf(const std::optional<RunningCheck>& shown,
                                    std::chrono::steady_clock::time_point claimed) {
  if (!shown) return std::nullopt;
  return RunningFacts{shown->name, claimed - shown->start};
}

// The trace of the check that standard output shows as running, as the limit found
// it: its calls where it was in the check function, none where it was back from it,
// and a note that it had not started where it was not yet there.
ReportTrace checkTrace(const Snapshot& atLimit, const std::optional<RunningCheck>& shown,
                       std::span<const std::string_view> heading) {
  const std::optional<RunningCheck>& then = atLimit.running;
  const bool same = shown && then && shown->name == then->name && shown->start == then->start;
  if (!same || then->stage == RunningCheck::Stage::starting) {
    return {.heading = heading, .missing = kNotStarted};
  }
  const bool inCheck = then->stage == RunningCheck::Stage::inCheck;
  return {.heading = heading, .frames = inCheck ? &atLimit.checkFrames : nullptr};
}

}  // namespace

TimeoutReport::TimeoutReport(Duration limit, bool listsRunning, const Snapshot& atLimit,
                             const std::optional<RunningCheck>& shown,
                             std::chrono::steady_clock::time_point claimed)
    : running_(shown.has_value()),
      head_(TimeoutHead(limit, listsRunning, factsOf(shown, claimed))),
      checkHeading_(running_ ? TraceHeading("check", shown->name) : Pieces()),
      runnerHeading_(TraceHeading("runner")),
      traces_{checkTrace(atLimit, shown, checkHeading_.View()),
              {.heading = runnerHeading_.View(), .frames = &atLimit.runnerFrames}} {}

Report TimeoutReport::View() const {
  const std::span<const ReportTrace> all(traces_);
  // The check's trace comes first in the array, so dropping one entry leaves just the runner's
  // when no check is shown.
  return {.err = head_.View(), .traces = running_ ? all : all.subspan(1)};
}

}  // namespace harness
