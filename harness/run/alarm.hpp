// The timeout alarm: a timer thread that ends the process, with the timeout's report,
// when the run takes longer than its limit. It runs from the moment the flags are
// read until the run's last byte has been written.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

#include "harness/parse/duration.hpp"
#include "harness/run/thread.hpp"

namespace harness {

class Alarm {
 public:
  // Starts the timer when `limit` is above 0.
  explicit Alarm(Duration limit);
  // Stops the timer, unless the limit has passed: a run that outlived it ends as the
  // timeout does, however late the timer's thread wakes to it.
  ~Alarm();
  Alarm(const Alarm&) = delete;
  Alarm& operator=(const Alarm&) = delete;

 private:
  void wait(std::chrono::steady_clock::time_point deadline);
  [[noreturn]] void fire() noexcept;

  Duration limit_;
  std::chrono::steady_clock::time_point deadline_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::optional<Thread> thread_;
};

// When a limit that starts at `now` runs out: never (the time point's maximum) for a
// limit past the clock's range, some 292 years.
std::chrono::steady_clock::time_point LimitDeadline(std::chrono::steady_clock::time_point now,
                                                    Duration limit);

}  // namespace harness
