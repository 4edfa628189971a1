// The run in progress, as the paths that end the process from other threads see it:
// facts fixed when the run starts, and the check that is running, a value that they
// copy under a lock that they wait on only until a deadline.
#pragma once

#include <pthread.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string_view>

#include "harness/check/check.hpp"
#include "harness/parse/duration.hpp"
#include "harness/parse/program.hpp"
#include "harness/run/end/output_sink.hpp"
#include "utils/call_stack.hpp"
#include "utils/stream.hpp"

namespace harness {

// One run of one check, from its start line to its result line.
struct RunningCheck {
  // Where the check's thread is: being started, in the check function (`thread`
  // holds it), or back from it, with the result line still to come.
  enum class Stage { starting, inCheck, returned };

  std::string_view name;  // from the check table, which outlives the run
  std::chrono::steady_clock::time_point start;
  const T* t = nullptr;  // to be read only on the check's own thread
  Stage stage = Stage::starting;
  std::optional<pthread_t> thread = {};
};

// The run's limit (-test.timeout), and when it runs out: never, the time point's
// maximum, for none (0 or less) and for a limit past the clock's range, some 292
// years.
struct RunLimit {
  RunLimit(Duration limit, std::chrono::steady_clock::time_point start);

  Duration limit;
  std::chrono::steady_clock::time_point deadline;

  bool Set() const { return limit > Duration::zero(); }
  bool Passed() const { return std::chrono::steady_clock::now() >= deadline; }
};

// What an end of the process knows of the run the moment it begins.
struct Snapshot {
  std::optional<RunningCheck> running;
  utils::Frames checkFrames;   // the running check's calls, where asked for and answered
  utils::Frames runnerFrames;  // the runner's, where asked for and answered
};

// One of the run's two outputs: the stream that its lines and Print go through, and
// the descriptor under it.
struct RunOutput {
  utils::Stream& stream;
  OutputSink& sink;
};

class Session {
 public:
  // `err` is `out` itself where standard error joins standard output.
  Session(const Program& forProgram, std::string_view lineMarker, RunOutput out, RunOutput err,
          RunLimit runLimit);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const Program& program;
  const std::string_view marker;  // starts the harness's own lines: 0x16 in test2json mode
  const pthread_t mainThread;     // the runner's
  const RunOutput out;
  const RunOutput err;
  // Whether standard error's bytes land where standard output's do (2>&1), so that
  // a report must not begin in the middle of a line of standard output.
  const bool errSharesOut;
  const RunLimit limit;

  // For the runner: `check` is running from now on, or none is.
  void SetRunning(const RunningCheck& check);
  void ClearRunning();
  // For the check's thread, around the check function: it is in the check, and
  // then back from it.
  void SetCheckThread();
  void ClearCheckThread();

  // A copy of the running check, and with `traceCheck` the calls of its thread, taken
  // while it cannot end; empty where the lock is not had by `deadline`.
  Snapshot Take(std::chrono::steady_clock::time_point deadline, bool traceCheck) const;

 private:
  mutable std::mutex mutex_;
  std::optional<RunningCheck> running_;
};

// Registers `session` as the run of this process while it lives, for the paths that
// end the process.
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
