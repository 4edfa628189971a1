// The timeout alarm: a timer thread that ends the process, with the timeout's report,
// when the run outlives its limit while it waits on something (a check, a write).
// The runner itself ends the run as the timeout before any line it writes past the
// limit; once the run has claimed its own return, the alarm does nothing.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

#include "harness/run/end/session.hpp"
#include "harness/run/thread.hpp"

namespace harness {

class Alarm {
 public:
  // Starts the timer where `limit` is set.
  explicit Alarm(const RunLimit& limit);
  // Stops the timer: where it woke to the limit first, the run has ended by then.
  ~Alarm();
  Alarm(const Alarm&) = delete;
  Alarm& operator=(const Alarm&) = delete;

 private:
  void wait(std::chrono::steady_clock::time_point deadline);

  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::optional<Thread> thread_;
};

}  // namespace harness
