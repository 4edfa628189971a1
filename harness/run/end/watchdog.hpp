// The watchdog: a timer that ends the process at a set time once an end of the
// process has begun, whatever any thread, reader or allocator is doing, so that
// every end is bounded by construction.
#pragma once

#include <chrono>

#include "harness/run/end/leave.hpp"

namespace harness {

// Makes the watchdog's timer, for the life of the process; a timer that cannot be
// made is a stop. Later calls do nothing.
void PrepareWatchdog();

// From now on the process leaves as `how` at `deadline`, unless it has left before,
// first noting on standard error that the end was cut short, as far as a write that
// cannot block takes it. Does nothing before PrepareWatchdog, or a second time.
// Allocates nothing.
void ArmWatchdog(std::chrono::steady_clock::time_point deadline, Leave how) noexcept;

}  // namespace harness
