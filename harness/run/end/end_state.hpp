// What the path of an end shares and must not make once it has begun: made before
// main, and set up by PreparedEnding (ending.hpp) before a run can end. The
// watchdog's timer and the interrupts' own are in their files.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "harness/run/end/leave.hpp"
#include "harness/run/end/output_sink.hpp"

namespace harness {

struct EndState {
  // Who has claimed the end, when, and how the process is to leave. Who holds it and
  // what for is one word (claim.cpp), so that every decision on it is one exchange.
  struct Claim {
    std::atomic<std::uint64_t> holder{0};
    std::atomic<bool> begun{false};  // claimed, with the run's streams closed
    std::chrono::steady_clock::time_point at{};
    Leave how{};
  } claim;

  // The outputs of an end that finds no run: the standard descriptors themselves.
  OutputSink fallbackOut{STDOUT_FILENO};
  OutputSink fallbackErr{STDERR_FILENO};

  // Where a fault while a trace is made (its reading of the debug information may
  // find no memory) writes its note, how the process then leaves, and a stack of its
  // own, in case the fault was the stack running out.
  struct Faults {
    int fd = -1;
    Leave how{};
    alignas(16) std::array<char, std::size_t{64} * 1024> stack{};
  } faults;

  // What SIGPIPE and SIGXFSZ did before the run, which ignores them.
  struct sigaction previousPipe {};
  struct sigaction previousFileSize {};
};

// The one EndState of the process.
EndState& TheEnd() noexcept;

}  // namespace harness
