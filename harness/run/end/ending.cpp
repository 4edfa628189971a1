// The steps of an end after its claim: the snapshot, standard output owned, and the
// report written by its deadlines.
#include "harness/run/end/ending.hpp"

#include <pthread.h>

#include <exception>
#include <string>
#include <utility>

#include "harness/run/end/budget.hpp"
#include "harness/run/end/capture.hpp"
#include "harness/run/end/faults_leave.hpp"
#include "harness/run/end/take_until.hpp"
#include "harness/run/end/watchdog.hpp"
#include "harness/run/trace/trace.hpp"

namespace harness {
namespace {

using Clock = std::chrono::steady_clock;

// The trace of `trace`, under its heading, or a note where it cannot be made: a trace
// is best effort. Whether all of it went out by `deadline`.
bool writeTrace(OutputSink& err, const ReportTrace& trace, Clock::time_point deadline) noexcept {
  if (err.WriteUntil(trace.heading, deadline) != 0) return false;
  try {
    const std::string text = trace.frames == nullptr || trace.frames->Empty()
                                 ? std::string(trace.missing) + "\n"
                             : trace.thrown ? FormatThrownTrace(*trace.frames)
                                            : FormatTrace(*trace.frames);
    const std::string_view pieces[] = {text, "\n"};
    return err.WriteUntil(pieces, deadline) == 0;
  } catch (const std::exception& e) {
    return err.WriteUntil(NoTrace(e.what()).View(), deadline) == 0;
  } catch (...) {
    return err.WriteUntil(NoTrace(kUnknownFailure).View(), deadline) == 0;
  }
}

// Waits until no thread of the run sits in a write to `sink`, interrupting the one
// that does, but not after `deadline`.
void quiesce(OutputSink& sink, Clock::time_point deadline) noexcept {
  (void)TakeUntil(
      deadline,
      [&]() -> std::optional<bool> {
        if (sink.InterruptWriter()) return std::nullopt;
        return true;
      },
      [] {});
}

}  // namespace

SnapshotTaken ClaimedEnd::TakeSnapshot(SnapshotWanted wanted) && noexcept {
  Snapshot snapshot;
  if (session_ != nullptr) {
    snapshot = session_->Take(claimed_ + kSnapshotWait, wanted.checkTrace);
    const bool onRunner = ::pthread_equal(session_->mainThread, ::pthread_self()) != 0;
    if (wanted.runnerTrace) {
      snapshot.runnerFrames = onRunner && wanted.here != nullptr
                                  ? *wanted.here
                                  : CaptureThread(session_->mainThread, kCaptureWait);
    }
  }
  return {std::move(*this), snapshot};
}

OutputOwned SnapshotTaken::OwnOutput() && noexcept {
  const EndOutputs& outputs = end_.outputs_;
  if (outputs.outStream == nullptr) return {std::move(end_), snapshot_, std::nullopt};
  std::optional<utils::Stream::Owner> owner = TakeUntil(
      DeadlinesFrom(Claimed()).out, [&] { return outputs.outStream->TryOwn(); },
      [&] {
        // Whoever waits in a write to either stream is taken out of it, to stop there.
        (void)outputs.out->InterruptWriter();
        (void)outputs.err->InterruptWriter();
      });
  return {std::move(end_), snapshot_, std::move(owner)};
}

std::optional<RunningCheck> OutputOwned::ShownRunning() const {
  if (Run() == nullptr) return std::nullopt;
  return Run()->Take(Claimed() + 2 * kSnapshotWait, false).running;
}

void OutputOwned::Finish(const Report& report) && noexcept {
  const EndDeadlines deadlines = DeadlinesFrom(Claimed());
  const EndOutputs& outputs = end_.outputs_;
  if (out_) {
    // The lines of the report's own on standard output follow all that it held, or
    // none of them does.
    const std::string_view held[] = {out_->Held()};
    if (outputs.out->WriteUntil(held, deadlines.out) == 0) {
      (void)outputs.out->WriteUntil(report.out, deadlines.out);
    }
  }
  if (!report.err.empty() || !report.traces.empty()) {
    OutputSink& err = *outputs.err;
    quiesce(err, deadlines.lines);
    // Into the same place as standard output, whose last line may be cut short.
    if (outputs.errSharesOut && !outputs.out->AtLineStart()) {
      const std::string_view newline[] = {"\n"};
      (void)err.WriteUntil(newline, deadlines.lines);
    }
    bool whole = err.WriteUntil(report.err, deadlines.lines) == 0;
    const FaultsLeave faultsLeave(err.Descriptor(), end_.how_);
    for (const ReportTrace& trace : report.traces) {
      whole = whole && writeTrace(err, trace, deadlines.traces);
    }
    // A report that missed its deadlines says so, as the watchdog's cut would.
    if (!whole) NoteCutShort(err.Descriptor());
  }
  LeaveNow(end_.how_);
}

}  // namespace harness
