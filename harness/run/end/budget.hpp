// The time an end of the process may take, from its claim to the process's end, and
// how its parts share it: first what the report needs (the running check, then the
// calls of two threads), then standard output's held bytes, the report's fixed lines
// and its traces, each by a deadline; the watchdog ends the process at the bound.
#pragma once

#include <chrono>

namespace harness {

inline constexpr std::chrono::milliseconds kEndBound{1000};

// Waits for what a report needs, each within its part of the bound.
inline constexpr std::chrono::milliseconds kSnapshotWait{100};  // the running check's facts
inline constexpr std::chrono::milliseconds kCaptureWait{100};   // one thread's calls

// The deadlines of the writes, from the claim.
inline constexpr std::chrono::milliseconds kOutBy{400};     // what standard output holds
inline constexpr std::chrono::milliseconds kLinesBy{600};   // the report's fixed lines
inline constexpr std::chrono::milliseconds kTracesBy{950};  // its traces

// A timeout's snapshot waits for the running check and captures the calls of the
// check's thread and the runner's, all before anything waits on standard output.
static_assert(kSnapshotWait + 2 * kCaptureWait < kOutBy, "the snapshot fits before the output");
static_assert(kOutBy < kLinesBy && kLinesBy < kTracesBy && kTracesBy < kEndBound,
              "each part of an end has its own time, and all of them fit the bound");
static_assert(kEndBound == std::chrono::seconds(1), "the note of an end cut short states it");

// When each part of an end must be written by; the watchdog ends the process at the last.
struct EndDeadlines {
  std::chrono::steady_clock::time_point out, lines, traces, watchdog;
};
constexpr EndDeadlines DeadlinesFrom(std::chrono::steady_clock::time_point claimed) {
  return {.out = claimed + kOutBy,
          .lines = claimed + kLinesBy,
          .traces = claimed + kTracesBy,
          .watchdog = claimed + kEndBound};
}

}  // namespace harness
