// The path that ends the process, the one way any end goes: each cause of an end
// (end_causes.hpp, in the folder above) gathers its facts and goes this typed path to
// _exit, every step's value made only by the step before:
//
//   ClaimedEnd::Claim      one end alone; the run and its outputs taken once; the run's
//                          streams frozen; the watchdog armed
//   .TakeSnapshot()        what the report needs, before anything waits on a stream
//   .OwnOutput()           standard output, once its last writer has let go
//   .Finish(report)        what it held, then the report, each by its deadline; _exit
//
// The watchdog ends the process kEndBound after the claim whatever happens; the run's
// own return from main claims the end too (ClaimReturn), so that no other path can
// end the process while it leaves.
#pragma once

#include <chrono>
#include <optional>

#include "harness/run/end/end_report.hpp"
#include "harness/run/end/leave.hpp"
#include "harness/run/end/output_sink.hpp"
#include "harness/run/end/session.hpp"
#include "utils/stream.hpp"

namespace harness {

class SnapshotTaken;
class OutputOwned;

// What a snapshot takes beyond the running check.
struct SnapshotWanted {
  bool checkTrace = false;   // the calls of the running check's thread
  bool runnerTrace = false;  // the calls of the runner's
  // The calling thread's own calls, which stand for the runner's where the runner
  // itself ends the run: a thread cannot be asked for its calls by itself.
  const utils::Frames* here = nullptr;
};

// The outputs that an end writes to: the run's, or the process's own outside a run.
struct EndOutputs {
  utils::Stream* outStream = nullptr;  // none outside a run, which holds nothing
  OutputSink* out = nullptr;
  OutputSink* err = nullptr;
  bool errSharesOut = false;
};

// The claim of the end, which only Claim makes. It holds the run as the claim found
// it, for every later step.
class ClaimedEnd {
 public:
  // The end, for the first caller, who is to leave as `how`; it freezes the run's
  // streams and arms the watchdog. None for a caller on another thread once an end
  // is claimed. A second claim from the thread that holds the end means it failed
  // inside its own end: it leaves at once as the end was to leave, except that the
  // thread whose return from main was claimed may claim once more, for a report.
  static std::optional<ClaimedEnd> Claim(Leave how) noexcept;
  // The same, but a caller on another thread stops here for good.
  static ClaimedEnd ClaimOrPark(Leave how) noexcept;

  ClaimedEnd(ClaimedEnd&&) noexcept = default;
  ClaimedEnd& operator=(ClaimedEnd&&) = delete;
  ClaimedEnd(const ClaimedEnd&) = delete;

  std::chrono::steady_clock::time_point Claimed() const { return claimed_; }
  // The run that was registered at the claim, or none.
  const Session* Run() const { return session_; }

  // The running check and the calls `wanted` names, each waited for within its part
  // of the bound.
  SnapshotTaken TakeSnapshot(SnapshotWanted wanted) && noexcept;

 private:
  friend class SnapshotTaken;
  friend class OutputOwned;
  // Begins the end that the calling thread has claimed.
  static ClaimedEnd begin(Leave how) noexcept;
  ClaimedEnd(std::chrono::steady_clock::time_point claimed, Leave how, const Session* session,
             EndOutputs outputs)
      : claimed_(claimed), how_(how), session_(session), outputs_(outputs) {}

  std::chrono::steady_clock::time_point claimed_;
  Leave how_;
  const Session* session_;
  EndOutputs outputs_;
};

// The end with what its report needs.
class SnapshotTaken {
 public:
  SnapshotTaken(SnapshotTaken&&) noexcept = default;
  SnapshotTaken& operator=(SnapshotTaken&&) = delete;
  SnapshotTaken(const SnapshotTaken&) = delete;

  std::chrono::steady_clock::time_point Claimed() const { return end_.Claimed(); }
  const Session* Run() const { return end_.Run(); }
  const Snapshot& Facts() const { return snapshot_; }

  // Takes standard output, frozen since the claim, once whoever wrote to it last has
  // let go of it (interrupted where it waits in a write), but not after its part's
  // deadline: what the run shows on it stays as it is from then on.
  OutputOwned OwnOutput() && noexcept;

 private:
  friend class ClaimedEnd;
  SnapshotTaken(ClaimedEnd end, Snapshot snapshot) : end_(std::move(end)), snapshot_(snapshot) {}

  ClaimedEnd end_;
  Snapshot snapshot_;
};

// The end with standard output its own.
class OutputOwned {
 public:
  OutputOwned(OutputOwned&&) noexcept = default;
  OutputOwned& operator=(OutputOwned&&) = delete;
  OutputOwned(const OutputOwned&) = delete;

  std::chrono::steady_clock::time_point Claimed() const { return end_.Claimed(); }
  const Session* Run() const { return end_.Run(); }
  const Snapshot& Facts() const { return snapshot_; }
  // The check that standard output shows as running, now that it is owned.
  std::optional<RunningCheck> ShownRunning() const;

  // Writes what standard output holds and `report`, each part by its deadline, and
  // leaves as claimed.
  [[noreturn]] void Finish(const Report& report) && noexcept;

 private:
  friend class SnapshotTaken;
  OutputOwned(ClaimedEnd end, Snapshot snapshot, std::optional<utils::Stream::Owner> out)
      : end_(std::move(end)), snapshot_(snapshot), out_(std::move(out)) {}

  ClaimedEnd end_;
  Snapshot snapshot_;
  std::optional<utils::Stream::Owner> out_;  // none: not had by its deadline, or no run
};

// --- the run's own end, and what surrounds the run ---

// Claims the run's own end, its return from main: the decision that no other thread
// may end the run from now on. Where another end has been claimed, the calling thread
// waits for it; a second call from the thread that holds the return does nothing.
void ClaimReturn() noexcept;
// Whether the end claimed is the run's own return.
bool Returning() noexcept;
// Whether the run's own return was claimed, whether or not its thread then failed
// and claimed a report.
bool ReturnClaimed() noexcept;
// Whether an end has begun: it has been claimed, and the run's streams are frozen.
bool EndBegun() noexcept;

// Where a thread goes that may not end the process, or that meets a frozen stream of
// the run: to sleep, for good.
[[noreturn]] void ParkForever() noexcept;

// Everything that an end needs and must not make once it has begun, made while this
// lives, which is around the whole of a run (see end_state.hpp): the fallback
// outputs, the watchdog's timer, the interrupts of writes, the capture of other
// threads' calls, the unwinder that the C library's own frames need; the harness's
// signals unblocked, whatever mask the process inherited; and SIGPIPE and SIGXFSZ
// ignored, so that a write to a reader that went away or past a file-size limit fails
// instead of killing the process, and each stream decides what that means. Made on
// the main thread before any other thread starts.
class PreparedEnding {
 public:
  PreparedEnding();
  ~PreparedEnding();
  PreparedEnding(const PreparedEnding&) = delete;
  PreparedEnding& operator=(const PreparedEnding&) = delete;
};

}  // namespace harness
