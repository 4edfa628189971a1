// The streams that Print and PrintErr write to: the process's standard output and
// standard error, or the streams that a ScopedStreams names while it lives.
#pragma once

#include <atomic>

#include "utils/stream.hpp"

namespace utils {

// The process's own standard output, as ShapeFor makes it; a failed write is a stop.
Stream& ProcessStdout();
// The stop for a write to standard output that failed with `error`.
[[noreturn]] void PanicWriteError(int error);

// The process's own standard error: written through, and a failed write is ignored.
Stream& ProcessStderr();

namespace detail {
// The streams that a ScopedStreams names, or none.
inline std::atomic<Stream*> scopedOut{nullptr};
inline std::atomic<Stream*> scopedErr{nullptr};
}  // namespace detail

inline Stream& Stdout() {
  Stream* out = detail::scopedOut.load(std::memory_order_acquire);
  return out != nullptr ? *out : ProcessStdout();
}
inline Stream& Stderr() {
  Stream* err = detail::scopedErr.load(std::memory_order_acquire);
  return err != nullptr ? *err : ProcessStderr();
}

// Sends Print and PrintErr to `out` and `err` (which may be the same stream) while it
// lives. Made and ended while no other thread prints.
class ScopedStreams {
 public:
  ScopedStreams(Stream& out, Stream& err);
  ~ScopedStreams();
  ScopedStreams(const ScopedStreams&) = delete;
  ScopedStreams& operator=(const ScopedStreams&) = delete;

 private:
  Stream* previousOut_;
  Stream* previousErr_;
};

}  // namespace utils
