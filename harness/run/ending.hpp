// Ending the process. Every path that ends it (a stop, the timeout, a signal, a reader
// that went away, the run's own end) first claims the end, so exactly one does and the
// others wait for it. An end with a report freezes standard output, so that nothing
// printed after that moment goes out; writes out what it holds within a short grace;
// writes the report's fixed lines; adds the traces as best it can; and leaves at once,
// within a bounded time whatever the readers of the streams do.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "harness/run/report.hpp"
#include "utils/stream.hpp"

namespace harness {

class Ending {
 public:
  // The end of the process, for the first caller only.
  static std::optional<Ending> Claim();
  // Claims the run's own end, which returns from main: true for the first caller
  // only. Should that thread fail on its way out, it may still claim an end with a
  // report, which no other thread can.
  static bool ClaimReturn();
  // Whether a path has claimed the end.
  static bool Claimed();
  // For a thread that did not get the end, or must not go on past it: waits until the
  // process has ended.
  [[noreturn]] static void Await();

  // Freezes `out`: from now on nothing printed reaches it but what this end writes.
  // Takes it within the grace, if its owner lets go of it by then.
  void FreezeOutput(utils::Stream& out);
  // Writes out what standard output holds, then `lines`, within the grace; what
  // cannot go out by then stays out, so standard output holds a prefix of the run's.
  void WriteOut(std::span<const std::string_view> lines);
  // Writes `lines` to `err`, which may be the frozen standard output itself.
  void WriteErr(utils::Stream& err, std::span<const std::string_view> lines);
  // Writes the text that `trace()` makes to `err`, or a short note where it cannot be
  // made: a trace is best effort.
  template <typename MakeTrace>
  void WriteTrace(utils::Stream& err, MakeTrace&& trace) noexcept;

  // Leaves with `status` at once.
  [[noreturn]] void Exit(ExitStatus status);
  // Ends the process by `signal`, with its default action, as the shell expects.
  [[noreturn]] void Raise(int signal);

 private:
  Ending();
  void writeErrNote(utils::Stream& err, std::string_view reason) noexcept;
  utils::Stream::Owner* errOwner(utils::Stream& err);

  std::chrono::steady_clock::time_point claimed_;
  utils::Stream* out_ = nullptr;
  std::optional<utils::Stream::Owner> outOwner_;
  std::optional<utils::Stream::Owner> errOwner_;
};

template <typename MakeTrace>
void Ending::WriteTrace(utils::Stream& err, MakeTrace&& trace) noexcept {
  try {
    const std::string text = trace();
    const std::string_view piece = text;
    WriteErr(err, {&piece, 1});
  } catch (const std::exception& e) {
    writeErrNote(err, e.what());
  } catch (...) {
    writeErrNote(err, "unknown failure");
  }
}

}  // namespace harness
