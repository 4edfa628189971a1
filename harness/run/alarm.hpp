// The timeout alarm: a timer thread that ends the process when the run takes longer
// than its limit.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

#include "harness/parse/duration.hpp"
#include "harness/run/session.hpp"
#include "harness/run/thread.hpp"

namespace harness {

class Alarm {
 public:
  // Starts the timer when `limit` is above 0.
  Alarm(Duration limit, const Session& session);
  // Stops the timer.
  ~Alarm();
  Alarm(const Alarm&) = delete;
  Alarm& operator=(const Alarm&) = delete;

 private:
  void wait(std::chrono::steady_clock::time_point deadline);
  [[noreturn]] void fire() noexcept;

  Duration limit_;
  const Session& session_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::optional<Thread> thread_;
};

}  // namespace harness
