#include "harness/run/alarm.hpp"

#include "harness/run/end_causes.hpp"

namespace harness {

Alarm::Alarm(const RunLimit& limit) {
  if (!limit.Set()) return;
  thread_.emplace("the timeout alarm", kServiceStack,
                  [this, deadline = limit.deadline] { wait(deadline); });
}

Alarm::~Alarm() {
  if (!thread_) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_one();
  thread_->Join();
}

void Alarm::wait(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  if (stopped_.wait_until(lock, deadline, [this] { return stopping_; })) return;
  lock.unlock();
  // Returns where the run claimed its own return first: it ended within its limit.
  EndWithTimeout();
  // The thread is stopped as it would have been, so that it does not end on its own
  // while the run leaves (or reports a failure of its own on the way out).
  lock.lock();
  stopped_.wait(lock, [this] { return stopping_; });
}

}  // namespace harness
