// The watchdog: a timer that ends the process at a set time once an end of the
// process has begun, whatever any thread, reader or allocator is doing, so that
// every end is bounded by construction.
#pragma once

#include <chrono>

#include "harness/run/end/leave.hpp"

namespace harness {

// Makes the watchdog's timer and installs its handler, for the life of the process;
// either failing is a stop. Later calls do nothing.
void PrepareWatchdog();

// From now on the process leaves as `how` at `deadline`, unless it has left before,
// first noting on standard error that the end was cut short (NoteCutShort). Does
// nothing before PrepareWatchdog, or a second time. Allocates nothing.
void ArmWatchdog(std::chrono::steady_clock::time_point deadline, Leave how) noexcept;

// Notes on `fd` that the end was cut short, as far as a write that cannot block takes
// it: once in the process, whether the watchdog or the end itself comes first.
void NoteCutShort(int fd) noexcept;

}  // namespace harness
