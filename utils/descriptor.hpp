// The descriptors a process writes to: standard ones held open from the start, a
// descriptor as a stream's sink, and the buffer that suits what it is.
#pragma once

#include <cstddef>
#include <string_view>

#include "utils/stream.hpp"

namespace utils {

// Fills whichever of descriptors 0, 1 and 2 are closed, so that nothing the process
// opens later takes their numbers and gets bytes meant for another stream. Each is
// held in the direction that fails as a closed one does: a write to 1 or 2, or a read
// from 0, fails with EBADF. Called first thing in main, before anything opens a
// descriptor.
void HoldStandardDescriptors() noexcept;

// Descriptor `fd` as a stream's sink, written with write(2) as it is: retried where a
// signal interrupts it, and waited on in poll() where the descriptor is non-blocking.
class DescriptorSink final : public Sink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  int Write(std::string_view bytes, std::size_t& sent) override;
  int Descriptor() const { return fd_; }

 private:
  int fd_;
};

// How a stream to `fd` is best made: write-through on a terminal, where every write
// should show at once; otherwise buffered, with a buffer sized for what `fd` is.
struct StreamShape {
  Stream::Mode mode;
  std::size_t capacity;
};
StreamShape ShapeFor(int fd);

}  // namespace utils
