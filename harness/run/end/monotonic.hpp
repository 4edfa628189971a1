// A time point of steady_clock as the timers of the harness take it.
#pragma once

#include <time.h>

#include <chrono>

namespace harness {

// `at` on CLOCK_MONOTONIC, which steady_clock is; never the clock's very start, which
// a timer would take as "disarm".
inline timespec OnMonotonicClock(std::chrono::steady_clock::time_point at) {
  const auto since = at.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  timespec time{.tv_sec = static_cast<time_t>(seconds.count()),
                .tv_nsec = static_cast<long>((since - seconds).count())};
  if (time.tv_sec == 0 && time.tv_nsec == 0) time.tv_nsec = 1;
  return time;
}

}  // namespace harness
