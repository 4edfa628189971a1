/*
 * Keeps the facts of a run and its running check, and hands copies to whoever ends the process.
 * The runner sets and clears running_, the check's thread marks its stage in between, and Take
 * copies it, all under mutex_. ScopedSession publishes the session through gSession, where
 * CurrentSession finds it.
 */
#include "harness/run/end/session.hpp"

#include <sys/stat.h>

#include <atomic>

#include "harness/run/end/budget.hpp"
#include "harness/run/end/capture.hpp"
#include "harness/run/end/take_until.hpp"

namespace harness {
namespace {

std::atomic<Session*> gSession{nullptr};

// The same device and inode mean the same file, whatever the descriptor numbers; a failed fstat
// counts as different.
bool sameDestination(const OutputSink& a, const OutputSink& b) {
  struct stat first {
  }, second{};
  return ::fstat(a.Descriptor(), &first) == 0 && ::fstat(b.Descriptor(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

// The limit is compared with what is left of the clock's range, because computing start + limit
// first could overflow. The deadline reads the member limit, which must stay declared before it to
// be set by then.
RunLimit::RunLimit(Duration runLimit, std::chrono::steady_clock::time_point start)
    : limit(runLimit),
      deadline(limit <= Duration::zero() ||
                       limit > std::chrono::steady_clock::time_point::max() - start
                   ? std::chrono::steady_clock::time_point::max()
                   : start + limit) {}

Session::Session(const Program& forProgram, std::string_view lineMarker, RunOutput outOutput,
                 RunOutput errOutput, RunLimit runLimit)
    : program(forProgram),
      marker(lineMarker),
      mainThread(::pthread_self()),
      out(outOutput),
      err(errOutput),
      errSharesOut(&outOutput.sink == &errOutput.sink ||
                   sameDestination(outOutput.sink, errOutput.sink)),
      limit(runLimit) {}

void Session::SetRunning(const RunningCheck& check) {
  const std::lock_guard lock(mutex_);
  running_ = check;
}

void Session::ClearRunning() {
  const std::lock_guard lock(mutex_);
  running_.reset();
}

void Session::SetCheckThread() {
  const std::lock_guard lock(mutex_);
  if (!running_) return;
  running_->stage = RunningCheck::Stage::inCheck;
  running_->thread = ::pthread_self();
}

void Session::ClearCheckThread() {
  // Waits while an end traces this thread, which must not end meanwhile.
  const std::lock_guard lock(mutex_);
  if (!running_) return;
  running_->stage = RunningCheck::Stage::returned;
  running_->thread.reset();
}

Snapshot Session::Take(std::chrono::steady_clock::time_point deadline, bool traceCheck) const {
  Snapshot snapshot;
  const std::optional<std::unique_lock<std::mutex>> lock = TakeUntil(
      deadline,
      [&]() -> std::optional<std::unique_lock<std::mutex>> {
        // Tried, not waited for, so that a holder that does not let go cannot keep the caller past
        // its deadline.
        std::unique_lock held(mutex_, std::try_to_lock);
        if (!held.owns_lock()) return std::nullopt;
        return held;
      },
      [] {});
  if (!lock) return snapshot;
  snapshot.running = running_;
  // ClearCheckThread empties the thread, so a check that has returned gives no frames.
  if (traceCheck && running_ && running_->thread) {
    snapshot.checkFrames = CaptureThread(*running_->thread, kCaptureWait);
  }
  return snapshot;
}

ScopedSession::ScopedSession(Session& session) { gSession.store(&session); }
ScopedSession::~ScopedSession() { gSession.store(nullptr); }

Session* CurrentSession() { return gSession.load(); }

}  // namespace harness
