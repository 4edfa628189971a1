// Traces of the calls active on a thread, for the reports of a stop and the timeout.
#pragma once

#include <pthread.h>

#include <chrono>
#include <span>
#include <string>
#include <vector>

namespace harness {

// One line per call, innermost first: its number, the demangled function name and,
// where known, "at file:line".
std::string FormatTrace(std::span<void* const> frames);

// The calls active on the calling thread.
std::vector<void*> CaptureHere();

// Makes CaptureThread work; call once, before the threads to be traced start.
void PrepareThreadCapture();

// The calls active on `thread`, taken by interrupting it with a signal. Empty when
// the thread does not answer within `wait`.
std::vector<void*> CaptureThread(pthread_t thread, std::chrono::milliseconds wait);

}  // namespace harness
