// Leaving, with a note, where the end's own thread faults while it makes a trace: the
// symbolizer reads the debug information with memory of its own, and may fail where
// there is none.
#pragma once

#include <signal.h>

#include <array>

#include "harness/run/end/leave.hpp"

namespace harness {

// While it lives, a fault on the calling thread writes kTraceFaulted to `fd` and
// leaves as `how`, on a stack of its own, in case the fault was the stack running out.
class FaultsLeave {
 public:
  FaultsLeave(int fd, Leave how) noexcept;
  ~FaultsLeave();
  FaultsLeave(const FaultsLeave&) = delete;
  FaultsLeave& operator=(const FaultsLeave&) = delete;

 private:
  static constexpr std::array kFaults{SIGSEGV, SIGBUS, SIGILL, SIGFPE};

  std::array<struct sigaction, kFaults.size()> previous_{};
  stack_t previousStack_{};
};

}  // namespace harness
