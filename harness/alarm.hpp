// The timeout alarm: a timer thread that ends the process when the run takes longer
// than its limit.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "harness/duration.hpp"
#include "harness/session.hpp"

namespace harness {

class Alarm {
 public:
  // Starts the timer when `limit` is above 0.
  Alarm(Duration limit, Session& session);
  // Stops the timer.
  ~Alarm();
  Alarm(const Alarm&) = delete;
  Alarm& operator=(const Alarm&) = delete;

 private:
  [[noreturn]] void fire();

  Duration limit_;
  Session& session_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace harness
