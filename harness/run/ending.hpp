// Ending the process, the one module that does. An end has four causes, and each
// cause's own module gathers its facts and makes one call below: a stop (the stop
// handler, EndWithStop), the timeout (the alarm, EndWithTimeout), a signal (the
// signal watcher, EndWithSignal) and a reader of standard output that went away
// (standard output's failure policy, OnStdoutFailure). Each call goes one typed path
// to _exit, every step's value made only by the step before:
//
//   ClaimedEnd::Claim      one end alone; the run's streams frozen; the watchdog armed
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

#include "harness/parse/duration.hpp"
#include "harness/run/leave.hpp"
#include "harness/run/report.hpp"
#include "harness/run/session.hpp"
#include "utils/stream.hpp"

namespace harness {

// The longest an end takes, from its claim to the process's end, all writes included.
inline constexpr std::chrono::milliseconds kEndBound{1000};

// When each part of an end must be written by, from its claim: what standard output
// holds, then the report's fixed lines, then its traces; the watchdog ends the
// process at the last.
struct EndDeadlines {
  std::chrono::steady_clock::time_point out, lines, traces, watchdog;
};
EndDeadlines DeadlinesFrom(std::chrono::steady_clock::time_point claimed);

// --- the four causes ---

// What escaped a thread of the run, `stop`: its report, status 2.
[[noreturn]] void EndWithStop(const StopFacts& stop) noexcept;
// The run outlived its limit: the timeout's report, status 2.
[[noreturn]] void EndWithTimeout(Duration limit) noexcept;
// `signal` came: what standard output holds goes out, and the process dies of the
// signal. Returns where another end is on its way, so that the watcher may take a
// second signal; leaves at once where the run is returning from main.
void EndWithSignal(int signal) noexcept;

// The handling of a write to the run's standard output that failed: a writer that met
// an end's freeze parks; a reader that went away ends the process by SIGPIPE, as a
// broken pipe ends a program (also where SIGPIPE was ignored); any other failure is a
// stop.
void OnStdoutFailure(int error);
// The same for standard error, whose other failures are ignored.
void OnStderrFailure(int error);

// Where a writer goes that meets a frozen stream of the run: to sleep, for good.
[[noreturn]] void ParkForever() noexcept;

// --- the path ---

class SnapshotTaken;
class OutputOwned;

// What a snapshot takes beyond the running check.
struct SnapshotWanted {
  bool checkTrace = false;   // the calls of the running check's thread
  bool runnerTrace = false;  // the calls of the runner's
};

// The claim of the end, which only Claim makes.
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

  // The running check and the calls `wanted` names, each waited for within its part
  // of the bound.
  SnapshotTaken TakeSnapshot(SnapshotWanted wanted) && noexcept;

 private:
  friend class SnapshotTaken;
  friend class OutputOwned;
  // Begins the end that the calling thread has claimed.
  static ClaimedEnd begin(Leave how) noexcept;
  ClaimedEnd(std::chrono::steady_clock::time_point claimed, Leave how)
      : claimed_(claimed), how_(how) {}

  std::chrono::steady_clock::time_point claimed_;
  Leave how_;
};

// The end with what its report needs.
class SnapshotTaken {
 public:
  SnapshotTaken(SnapshotTaken&&) noexcept = default;
  SnapshotTaken& operator=(SnapshotTaken&&) = delete;
  SnapshotTaken(const SnapshotTaken&) = delete;

  std::chrono::steady_clock::time_point Claimed() const { return end_.Claimed(); }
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

// Claims the run's own end, its return from main; where another end has been
// claimed, the calling thread waits for it.
void ClaimReturn() noexcept;
// Whether the end claimed is the run's own return.
bool Returning() noexcept;
// Whether an end has begun: it has been claimed, and the run's streams are frozen.
bool EndBegun() noexcept;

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
