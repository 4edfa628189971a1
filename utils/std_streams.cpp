/*
 * Builds the process-wide streams on first use, and lets a ScopedStreams swap in others by
 * exchanging the pointers that Stdout and Stderr read, then storing the earlier ones back.
 */
#include "utils/std_streams.hpp"

#include <unistd.h>

#include <cstring>
#include <string>

#include "utils/descriptor.hpp"
#include "utils/stop.hpp"

namespace utils {

void PanicWriteError(int error) {
  Panic(Error{std::string("write error on standard output: ") + std::strerror(error)});
}

Stream& ProcessStdout() {
  static const StreamShape shape = ShapeFor(STDOUT_FILENO);
  // Built before `stream`, so destroyed after it: the stream's final flush still has its sink.
  static DescriptorSink sink(STDOUT_FILENO);
  static Stream stream(sink, shape.mode, shape.capacity, {.onFailure = PanicWriteError});
  return stream;
}

Stream& ProcessStderr() {
  static DescriptorSink sink(STDERR_FILENO);
  static Stream stream(sink, Stream::Mode::writeThrough, 0);
  return stream;
}

ScopedStreams::ScopedStreams(Stream& out, Stream& err)
    : previousOut_(detail::scopedOut.exchange(&out)),
      previousErr_(detail::scopedErr.exchange(&err)) {}

ScopedStreams::~ScopedStreams() {
  detail::scopedOut.store(previousOut_);
  detail::scopedErr.store(previousErr_);
}

}  // namespace utils
