/*
 * Drives each cause of an end through one chain: claim the end, take a snapshot, own standard
 * output, finish. Each step consumes the value made by the one before, which fixes their order. A
 * stop and a timeout build a report on the way, while a signal or a broken pipe finishes with an
 * empty one.
 */
#include "harness/run/end_causes.hpp"

#include <signal.h>

#include <cerrno>
#include <optional>

#include "harness/run/end/capture.hpp"
#include "harness/run/end/ending.hpp"
#include "utils/std_streams.hpp"

namespace harness {

void EndWithStop(const StopFacts& stop) noexcept {
  SnapshotTaken taken = ClaimedEnd::ClaimOrPark({.status = ExitStatus::stop}).TakeSnapshot({});
  // Built before `taken` is moved from below, as it reads the snapshot's facts; outside a run the
  // marker is empty.
  const StopReport report(taken.Run() != nullptr ? taken.Run()->marker : "", stop, taken.Facts(),
                          taken.Claimed());
  std::move(taken).OwnOutput().Finish(report.View());
}

void EndWithTimeout() noexcept {
  // Captured first, and kept in a local that outlives the report, since the snapshot is handed
  // only its address.
  const utils::Frames here = CaptureHere();
  std::optional<ClaimedEnd> end = ClaimedEnd::Claim({.status = ExitStatus::stop});
  if (!end) {
    if (ReturnClaimed()) return;
    ParkForever();
  }
  // The calls of the running check's thread and of the runner the moment the limit
  // passed, before anything waits on a stream.
  SnapshotTaken atLimit =
      std::move(*end).TakeSnapshot({.checkTrace = true, .runnerTrace = true, .here = &here});
  OutputOwned owned = std::move(atLimit).OwnOutput();
  const Session* run = owned.Run();
  const bool listsRunning = run != nullptr && run->program.features.timeoutListsRunning;
  // The facts date from the snapshot, but the shown running check is read only now that output is
  // owned.
  const TimeoutReport report(run != nullptr ? run->limit.limit : Duration::zero(), listsRunning,
                             owned.Facts(), owned.ShownRunning(), owned.Claimed());
  std::move(owned).Finish(report.View());
}

void EndWithSignal(int signal) noexcept {
  std::optional<ClaimedEnd> end = ClaimedEnd::Claim({.signal = signal});
  if (!end) {
    // The run is returning from main: nothing of it is left to write.
    if (Returning()) LeaveNow({.signal = signal});
    return;
  }
  std::move(*end).TakeSnapshot({}).OwnOutput().Finish({});
}

void OnStdoutFailure(int error) {
  if (error == utils::kClosed) ParkForever();
  if (error == ETIMEDOUT) EndWithTimeout();
  if (error == EPIPE) {
    // With ETIMEDOUT and EPIPE dealt with first, only other errors are left to panic.
    ClaimedEnd::ClaimOrPark({.signal = SIGPIPE}).TakeSnapshot({}).OwnOutput().Finish({});
  }
  utils::PanicWriteError(error);
}

void OnStderrFailure(int error) {
  if (error == utils::kClosed) ParkForever();
  if (error == ETIMEDOUT) EndWithTimeout();
}

}  // namespace harness
