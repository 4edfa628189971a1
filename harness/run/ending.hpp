// Ending the process, the one module that does. Every path that ends it (a stop, the
// timeout, a signal, a reader that went away, the run's own return) claims the end
// first, so that exactly one does; the others stop where they are. The claim of an
// end with a report freezes the streams, so that nothing printed after that moment
// goes out and every other thread that writes stops where it is, and arms the
// watchdog, which ends the process at the claim plus kEndBound whatever else
// happens. The caller takes its snapshot of what the report needs; then Finish
// writes what standard output holds and the report, each part by a deadline that no
// write can overrun, and leaves.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string_view>

#include "harness/run/leave.hpp"
#include "utils/call_stack.hpp"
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

// One trace of a report: a heading line, and the calls of a thread.
struct ReportTrace {
  std::span<const std::string_view> heading = {};  // such as "runner:\n"; may be empty
  const utils::Frames* frames = nullptr;
  bool thrown = false;  // taken where something thrown ended the thread
  // Written in place of the calls where there are none.
  std::string_view missing = "(no answer)";
};

// What an end writes: lines on standard output after what it holds, then the fixed
// lines of the report and its traces on standard error.
struct Report {
  std::span<const std::string_view> out = {};
  std::span<const std::string_view> err = {};
  std::span<const ReportTrace> traces = {};
};

// Everything that an end needs and must not make once it has begun, made while this
// lives, which is around the whole of a run: the stop handler's fallback streams,
// the watchdog's timer, the capture of other threads' calls, the unwinder that the C
// library's own frames need; and SIGPIPE and SIGXFSZ ignored, so that a write to a
// reader that went away or past a file-size limit fails instead of killing the
// process and each stream decides what that means.
class PreparedEnding {
 public:
  PreparedEnding();
  ~PreparedEnding();
  PreparedEnding(const PreparedEnding&) = delete;
  PreparedEnding& operator=(const PreparedEnding&) = delete;
};

class Ending {
 public:
  // The end of the process for the first caller, who leaves as `how`; null for every
  // other caller. Should the thread whose return from main was claimed fail on its way
  // out, it may still claim an end with a report, once.
  static Ending* Claim(Leave how) noexcept;
  // The end for the first caller; every other caller's thread stops here for good,
  // while the end that was claimed ends the process.
  static Ending& ClaimOrWait(Leave how) noexcept;
  // For a thread that must go no further: waits until the process has ended.
  [[noreturn]] static void Wait() noexcept;
  // Claims the run's own end, its return from main; where another end has been
  // claimed, the calling thread waits for it.
  static void ClaimReturn() noexcept;
  // Whether the end claimed is the run's own return.
  static bool Returning() noexcept;

  std::chrono::steady_clock::time_point Claimed() const { return claimed_; }

  // Takes standard output, frozen since the claim, once whoever wrote to it last has
  // let go of it (but not after its part's deadline): what the run then shows on it
  // stays as it is. Finish does this where its caller has not.
  void OwnOutput() noexcept;

  // The rest of the end: writes what standard output holds and `report`, each part
  // by its deadline, and leaves as claimed.
  [[noreturn]] void Finish(const Report& report) noexcept;

 private:
  Ending() = default;
  static Ending& instance() noexcept;
  void begin(Leave how) noexcept;

  std::chrono::steady_clock::time_point claimed_;
  Leave how_;
  bool ownsOutput_ = false;  // OwnOutput was called, and `outOwner_` is what it got
  std::optional<utils::Stream::Owner> outOwner_;
};

// The run's standard output's handling of a write that failed: a reader that went
// away ends the process by SIGPIPE, as a broken pipe ends a program (also where
// SIGPIPE was ignored); any other failure is a stop.
void OnStdoutFailure(int error);

// Where a writer goes that meets a frozen stream of the run: nowhere, for good.
[[noreturn]] void ParkForever() noexcept;

}  // namespace harness
