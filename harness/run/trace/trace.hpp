// Traces of the calls active on a thread, as the reports of a stop and the timeout
// write them, and where each kind of thread's own calls end.
#pragma once

#include <functional>
#include <string>

#include "harness/check/check.hpp"
#include "utils/call_stack.hpp"

namespace harness {

using utils::Frames;

// A trace shows a thread's own calls only: a check's ends at the check function, that
// of a thread the harness started at its body, and the runner's at main. Each ends
// where one of these functions, which are never inlined, stands in the trace.
//
// Runs `check` with `t`.
[[gnu::noinline]] void CallCheck(CheckFunction check, T& t);
// Runs the body of a thread that the harness started.
[[gnu::noinline]] void CallThreadBody(const std::function<void()>& body);
// Records the return address of harness::Main (or M::Run) into main, whose call is
// the last that the runner's trace shows.
void SetRunnerCaller(const void* returnAddress);

// One line per call, innermost first: its number, the function's name as people
// write it and, where known, "at file:line" with files of the project named from its
// source root; a call without a line shows its module and offset, and says that there
// is no debug information for it.
std::string FormatTrace(const Frames& frames);

// The same for the trace of something thrown past its thread, taken where the
// thread ended: the calls of the throwing machinery are left out too.
std::string FormatThrownTrace(const Frames& frames);

}  // namespace harness
