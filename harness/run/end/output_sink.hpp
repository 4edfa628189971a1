// The run's standard output and standard error as the sinks of their streams: the
// descriptors the process was given, written as they are, whatever they are (a pipe,
// a FIFO, a socket, a terminal, a file, one opened for reading only), and meeting
// their own errors. At an end of the process the end closes them, interrupts the
// thread that sits in a write, and writes itself, by deadlines that no write can
// overrun.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <span>
#include <string_view>

#include "utils/stream.hpp"

namespace harness {

class OutputSink final : public utils::Sink {
 public:
  constexpr explicit OutputSink(int fd) : fd_(fd) {}

  // The run's writes: each blocks as the descriptor does, until the sink is closed
  // (kClosed), the descriptor fails (its errno, here and for every later write) or
  // the time to give up has come (ETIMEDOUT).
  int Write(std::string_view bytes, std::size_t& sent) override;

  // From `deadline` on, the run's writes give up with ETIMEDOUT; one that blocks
  // returns where something interrupts it (see InterruptFrom).
  void GiveUpAt(std::chrono::steady_clock::time_point deadline) noexcept {
    giveUpAt_.store(deadline.time_since_epoch().count());
  }

  int Descriptor() const { return fd_; }

  // For the end, once it has closed the sink: interrupts the thread that is in one of
  // its writes, if any, and says whether there was one.
  bool InterruptWriter() noexcept;

  // The end's own writes: `texts` in order, given up at `deadline` (ETIMEDOUT), which
  // no write overruns; after a descriptor's failure, that failure at once.
  int WriteUntil(std::span<const std::string_view> texts,
                 std::chrono::steady_clock::time_point deadline) noexcept;

  // Whether the last byte that went out ended a line, or none went.
  bool AtLineStart() const noexcept { return last_.load() == '\n'; }

 private:
  int fd_;
  std::atomic<pid_t> writer_{0};  // the thread in one of the run's writes, or 0
  std::atomic<char> last_{'\n'};
  std::atomic<int> failure_{0};  // the errno of the write that failed, or 0
  // When the run's writes give up, on steady_clock, in its ticks: never by default.
  std::atomic<std::chrono::steady_clock::rep> giveUpAt_{
      std::chrono::steady_clock::time_point::max().time_since_epoch().count()};
};

// `note`, a few bytes, on `fd` from a signal handler: only if a write can take them
// now, and never blocking past a moment. Allocates nothing.
void WriteNote(int fd, std::string_view note) noexcept;

}  // namespace harness
