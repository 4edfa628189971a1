// Traces of the calls active on a thread, for the reports of a stop and the timeout.
#pragma once

#include <pthread.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>

namespace harness {

// The return addresses of the calls active on a thread, innermost first. Held in
// place, so that taking them allocates nothing.
class Frames {
 public:
  static constexpr std::size_t kMax = 64;

  Frames() = default;
  explicit Frames(std::span<void* const> addresses);

  std::span<void* const> View() const { return {addresses_.data(), count_}; }
  bool Empty() const { return count_ == 0; }

 private:
  std::array<void*, kMax> addresses_{};
  std::size_t count_ = 0;
};

// One line per call, innermost first: its number, the demangled function name and,
// where known, "at file:line".
std::string FormatTrace(std::span<void* const> frames);

// The calls active on the calling thread, from its caller outward.
Frames CaptureHere();

// Makes CaptureThread work; call once, before the threads to be traced start.
void PrepareThreadCapture();

// The calls active on `thread`, taken by interrupting it with a signal. Empty when
// the thread does not answer within `wait`.
Frames CaptureThread(pthread_t thread, std::chrono::milliseconds wait);

}  // namespace harness
