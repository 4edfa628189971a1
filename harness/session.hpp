// What the runner holds about the run in progress, for the two paths that end the
// process from elsewhere: a stop on a check's thread and the timeout alarm.
#pragma once

#include <pthread.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "harness/check.hpp"
#include "harness/duration.hpp"
#include "harness/program.hpp"

namespace harness {

struct RunningCheck {
  std::string_view name;  // from the check table, which outlives the run
  const T* t = nullptr;   // to be read only on the check's own thread
  std::chrono::steady_clock::time_point start;
  std::optional<pthread_t> thread;
};

class Session {
 public:
  const Program* program = nullptr;
  std::string_view marker;  // starts the runner's own lines: 0x16 in test2json mode
  pthread_t mainThread{};

  void Begin(const T& t, std::chrono::steady_clock::time_point start);
  // Called on the check's thread: as it starts, and as the last thing it does.
  void EnterCheckThread();
  void End();

  std::optional<RunningCheck> Running() const;

  // Runs `f(running)` while the running check cannot end, so that its thread can be
  // interrupted safely.
  template <typename F>
  void WithRunning(F&& f) const {
    std::lock_guard lock(mutex_);
    f(running_);
  }

 private:
  mutable std::mutex mutex_;
  std::optional<RunningCheck> running_;
};

// The run of this process.
Session& CurrentSession();

// "--- PASS: name (0.01s)\n" or "--- FAIL: ...", after the session's marker.
std::string ResultLine(std::string_view marker, bool passed, std::string_view name,
                       Duration elapsed);

// Makes a stop that escapes a check end the process with its report.
void InstallStopHandler();

}  // namespace harness
