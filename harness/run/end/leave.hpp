// How the process leaves once an end is done: with an exit status, or killed by a
// signal as the shell expects of a program that a signal ended.
#pragma once

#include "harness/run/end/exit_status.hpp"

namespace harness {

struct Leave {
  ExitStatus status = ExitStatus::stop;
  int signal = 0;  // above 0: the process dies of this signal instead
};

// Leaves at once, without running anything else of the process: by the signal's
// default action, whatever the action or the calling thread's mask was (a signal
// whose default is not to end exits with 128 + the signal), or with the status.
[[noreturn]] void LeaveNow(Leave how) noexcept;

}  // namespace harness
