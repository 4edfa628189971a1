// Ending the process by a signal, as the shell expects of a program that one ends.
#pragma once

namespace utils {

// Ends the process by `signal` with its default action, whatever the action or the
// calling thread's mask was; for a signal whose default is not to end, exits with
// 128 + `signal`.
[[noreturn]] void EndBySignal(int signal);

}  // namespace utils
