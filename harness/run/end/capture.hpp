// Taking the calls active on a thread: the calling one, or another one interrupted by
// a signal. Neither allocates, so the ends of the process take them.
#pragma once

#include <pthread.h>

#include <chrono>

#include "utils/call_stack.hpp"

namespace harness {

// The calls active on the calling thread, from its caller outward.
[[gnu::noinline]] utils::Frames CaptureHere();

// Makes CaptureThread work; call once, before the threads to be traced start.
void PrepareThreadCapture();

// The calls active on `thread`, taken by interrupting it with a signal, from the
// interrupted call outward. Empty when the thread does not answer within `wait`.
// Each capture has a buffer of its own, so that an answer that comes too late lands
// nowhere else.
utils::Frames CaptureThread(pthread_t thread, std::chrono::milliseconds wait);

}  // namespace harness
