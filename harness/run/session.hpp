// The run in progress, as the paths that end the process from other threads see it:
// facts fixed when the run starts, and the check that is running, published so that
// they read it without a lock.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <string_view>

#include "harness/check/check.hpp"
#include "harness/parse/program.hpp"
#include "utils/stream.hpp"

namespace harness {

// One run of one check, kept by the runner until the check has ended.
struct RunningCheck {
  std::string_view name;  // from the check table, which outlives the run
  const T* t = nullptr;   // to be read only on the check's own thread
  std::chrono::steady_clock::time_point start;
  // The check's thread from just before its function starts until it has returned;
  // 0 outside that span.
  std::atomic<pthread_t> thread{0};
};

class Session {
 public:
  Session(const Program& program, std::string_view marker, utils::Stream& out, utils::Stream& err,
          std::size_t runnerOuterFrames);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const Program& program;
  const std::string_view marker;  // starts the harness's own lines: 0x16 in test2json mode
  const pthread_t mainThread;     // the runner's
  utils::Stream& out;
  utils::Stream& err;  // `out` itself where standard error joins standard output
  // How many of the outermost calls on the runner's thread, and on a check's, are
  // not main's or the check's own: the traces leave them out. 0 where not known.
  const std::size_t runnerOuterFrames;
  std::atomic<std::size_t> checkOuterFrames{0};

  // Publishes `check` as the running one, or none.
  void SetRunning(RunningCheck* check) { running_.store(check); }
  RunningCheck* Running() const { return running_.load(); }

 private:
  std::atomic<RunningCheck*> running_{nullptr};
};

// Registers `session` as the run of this process while it lives, for the handlers
// that end the process.
class ScopedSession {
 public:
  explicit ScopedSession(Session& session);
  ~ScopedSession();
  ScopedSession(const ScopedSession&) = delete;
  ScopedSession& operator=(const ScopedSession&) = delete;
};

// The registered run, or null outside one.
Session* CurrentSession();

}  // namespace harness
