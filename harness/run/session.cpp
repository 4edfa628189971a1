/*
 * Keeps the facts of the running check and hands out copies of them, with a trace of the check's
 * thread on request. Changes and copies take turns through one spin lock, and a copy gives up on
 * it at its deadline. A separate atomic pointer leads to the registered session.
 */
#include "harness/run/session.hpp"

#include <sys/stat.h>

#include <thread>

#include "harness/run/capture.hpp"

namespace harness {
namespace {

std::atomic<Session*> gSession{nullptr};

// Compares device and inode, so two descriptors opened separately on one file match; a negative
// descriptor or a failed fstat counts as different.
bool sameDestination(const utils::Stream& a, const utils::Stream& b) {
  struct stat first {
  }, second{};
  return a.Descriptor() >= 0 && b.Descriptor() >= 0 && ::fstat(a.Descriptor(), &first) == 0 &&
         ::fstat(b.Descriptor(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

// The lock, held for a copy or a change; a holder that gives up at a deadline does
// not hold it.
class Session::Lock {
 public:
  explicit Lock(std::atomic_flag& flag, std::optional<utils::Deadline> deadline = std::nullopt)
      : flag_(flag) {
    while (flag_.test_and_set(std::memory_order_acquire)) {
      // Looked at only after a failed attempt: a free lock is taken even when the deadline has
      // passed.
      if (deadline && std::chrono::steady_clock::now() >= *deadline) return;
      std::this_thread::yield();
    }
    held_ = true;
  }
  ~Lock() {
    if (held_) flag_.clear(std::memory_order_release);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  bool Held() const { return held_; }

 private:
  std::atomic_flag& flag_;
  bool held_ = false;
};

Session::Session(const Program& forProgram, std::string_view lineMarker, utils::Stream& outStream,
                 utils::Stream& errStream)
    : program(forProgram),
      marker(lineMarker),
      mainThread(::pthread_self()),
      out(outStream),
      err(errStream),
      errSharesOut(&outStream != &errStream && sameDestination(outStream, errStream)) {}

void Session::SetRunning(const RunningCheck& check) {
  const Lock lock(locked_);
  running_ = check;
}

void Session::ClearRunning() {
  const Lock lock(locked_);
  running_.reset();
}

// To be called on the check's own thread, after SetRunning; with no running check it does nothing.
void Session::SetCheckThread() {
  const Lock lock(locked_);
  if (running_) running_->thread = ::pthread_self();
}

void Session::ClearCheckThread() {
  // Waits while an end traces this thread, which must not end meanwhile.
  const Lock lock(locked_);
  if (running_) running_->thread.reset();
}

Snapshot Session::Take(utils::Deadline deadline, bool traceCheck) const {
  Snapshot snapshot;
  const Lock lock(locked_, deadline);
  if (!lock.Held()) return snapshot;
  snapshot.running = running_;
  // Traced under the lock, so that ClearCheckThread cannot return before the capture is over; the
  // capture waits by kCaptureWait, not by `deadline`.
  if (traceCheck && running_ && running_->thread) {
    snapshot.checkFrames = CaptureThread(*running_->thread, kCaptureWait);
  }
  return snapshot;
}

ScopedSession::ScopedSession(Session& session) { gSession.store(&session); }
ScopedSession::~ScopedSession() { gSession.store(nullptr); }

Session* CurrentSession() { return gSession.load(); }

}  // namespace harness
