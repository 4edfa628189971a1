// Taking a thread out of a write that blocks: a signal whose handler does nothing,
// installed without SA_RESTART, so that the write returns (with what went, or EINTR)
// instead of going on. The end of the process interrupts the run's writers this way
// when it freezes the streams, and bounds its own writes with a timer that does so
// at their deadline.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace harness {

// Installs the signal's handler and makes the deadline's timer, for the life of the
// process; a timer that cannot be made is a stop. Later calls do nothing.
void PrepareInterrupts();

// The calling thread's id, as Interrupt takes it.
pid_t CurrentThreadId() noexcept;

// Interrupts thread `thread` of this process once. A thread that has ended is no
// longer there to be interrupted, and one that took its id since gets a signal that
// does nothing.
void Interrupt(pid_t thread) noexcept;

// While it lives, the calling thread's blocking calls are interrupted from `deadline`
// on, every millisecond, so that a write past its deadline cannot block. One thread
// at a time (the end's own); may be made in a signal handler.
class InterruptFrom {
 public:
  explicit InterruptFrom(std::chrono::steady_clock::time_point deadline) noexcept;
  ~InterruptFrom();
  InterruptFrom(const InterruptFrom&) = delete;
  InterruptFrom& operator=(const InterruptFrom&) = delete;
};

}  // namespace harness
