// Traces of the calls active on a thread, for the reports of a stop and the timeout.
#pragma once

#include <pthread.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>

namespace harness {

// The calls active on a thread, innermost first: return addresses, except for a
// thread interrupted by a signal, whose first frame is where it was interrupted.
// Held in place, so that taking them allocates nothing.
class Frames {
 public:
  static constexpr std::size_t kMax = 128;

  Frames() = default;
  // `truncated`: the thread had more calls than `addresses` holds, the outermost.
  Frames(std::span<void* const> addresses, bool interrupted, bool truncated);

  std::span<void* const> View() const { return {addresses_.data(), count_}; }
  bool Empty() const { return count_ == 0; }
  bool Interrupted() const { return interrupted_; }
  // Whether the thread had more calls than the frames hold: the outermost are missing.
  bool Truncated() const { return truncated_; }

 private:
  std::array<void*, kMax> addresses_{};
  std::size_t count_ = 0;
  bool interrupted_ = false;
  bool truncated_ = false;
};

// One line per call, innermost first: its number, the function's name as people
// write it and, where known, "at file:line" with files of the project named from its
// source root; a function without a name shows its module and offset. The last
// `outerFrames` calls, those that started the thread (or main) and are nobody's to
// read, are left out.
std::string FormatTrace(const Frames& frames, std::size_t outerFrames);

// The same for the trace of something thrown past its thread, taken where the
// thread ended: the calls of the throwing machinery are left out too.
std::string FormatThrownTrace(const Frames& frames, std::size_t outerFrames);

// The calls active on the calling thread, from its caller outward.
[[gnu::noinline]] Frames CaptureHere();

// The number of calls active on the calling thread, its caller's own included.
[[gnu::noinline]] std::size_t CallDepth();

// Makes CaptureThread work; call once, before the threads to be traced start.
void PrepareThreadCapture();

// The calls active on `thread`, taken by interrupting it with a signal. Empty when
// the thread does not answer within `wait`.
Frames CaptureThread(pthread_t thread, std::chrono::milliseconds wait);

}  // namespace harness
