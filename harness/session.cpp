/*
 * Keeps one mutex-guarded record of the running check: Begin fills it, EnterCheckThread adds the
 * thread, and End empties it.
 */
#include "harness/session.hpp"

#include <cstdio>

namespace harness {

void Session::Begin(const T& t, std::chrono::steady_clock::time_point start) {
  std::lock_guard lock(mutex_);
  running_ = RunningCheck{t.Name(), &t, start, std::nullopt};
}

void Session::EnterCheckThread() {
  std::lock_guard lock(mutex_);
  // With no record, before Begin or after End, the call changes nothing.
  if (running_) running_->thread = ::pthread_self();
}

void Session::End() {
  std::lock_guard lock(mutex_);
  running_.reset();
}

std::optional<RunningCheck> Session::Running() const {
  std::lock_guard lock(mutex_);
  // Copied under the lock, so the caller's record survives End, though its `t` still points at the
  // original check.
  return running_;
}

Session& CurrentSession() {
  static Session session;
  return session;
}

std::string ResultLine(std::string_view marker, bool passed, std::string_view name,
                       Duration elapsed) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2fs", std::chrono::duration<double>(elapsed).count());
  return std::string(marker) + (passed ? "--- PASS: " : "--- FAIL: ") + std::string(name) + " (" +
         seconds + ")\n";
}

}  // namespace harness
