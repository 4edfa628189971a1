#include "harness/run/alarm.hpp"

#include "harness/run/end_causes.hpp"

namespace harness {

std::chrono::steady_clock::time_point LimitDeadline(std::chrono::steady_clock::time_point now,
                                                    Duration limit) {
  using Clock = std::chrono::steady_clock;
  if (limit > Clock::time_point::max() - now) return Clock::time_point::max();
  return now + limit;
}

Alarm::Alarm(Duration limit)
    : limit_(limit), deadline_(LimitDeadline(std::chrono::steady_clock::now(), limit)) {
  if (limit_ <= Duration::zero()) return;
  thread_.emplace("the timeout alarm", kServiceStack, [this] { wait(deadline_); });
}

Alarm::~Alarm() {
  if (!thread_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = std::chrono::steady_clock::now() < deadline_;
  }
  stopped_.notify_one();
  thread_->Join();
}

void Alarm::wait(std::chrono::steady_clock::time_point deadline) {
  {
    std::unique_lock lock(mutex_);
    if (stopped_.wait_until(lock, deadline, [this] { return stopping_; })) return;
  }
  fire();
}

void Alarm::fire() noexcept { EndWithTimeout(limit_); }

}  // namespace harness
