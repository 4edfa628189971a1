#include "harness/run/end_causes.hpp"

#include <signal.h>

#include <cerrno>
#include <optional>

#include "harness/run/end/ending.hpp"
#include "utils/std_streams.hpp"

namespace harness {

void EndWithStop(const StopFacts& stop) noexcept {
  SnapshotTaken taken = ClaimedEnd::ClaimOrPark({.status = ExitStatus::stop}).TakeSnapshot({});
  const StopReport report(taken.Run() != nullptr ? taken.Run()->marker : "", stop, taken.Facts(),
                          taken.Claimed());
  std::move(taken).OwnOutput().Finish(report.View());
}

void EndWithTimeout(Duration limit) noexcept {
  // The calls of the running check's thread and of the runner the moment the limit
  // passed, before anything waits on a stream.
  SnapshotTaken atLimit = ClaimedEnd::ClaimOrPark({.status = ExitStatus::stop})
                              .TakeSnapshot({.checkTrace = true, .runnerTrace = true});
  OutputOwned owned = std::move(atLimit).OwnOutput();
  const bool listsRunning =
      owned.Run() != nullptr && owned.Run()->program.features.timeoutListsRunning;
  const TimeoutReport report(limit, listsRunning, owned.Facts(), owned.ShownRunning(),
                             owned.Claimed());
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
  if (error == EPIPE) {
    ClaimedEnd::ClaimOrPark({.signal = SIGPIPE}).TakeSnapshot({}).OwnOutput().Finish({});
  }
  utils::PanicWriteError(error);
}

void OnStderrFailure(int error) {
  if (error == utils::kClosed) ParkForever();
}

}  // namespace harness
