/*
 * Sleeps on a timer thread until the destructor raises stopping_ or the deadline passes, whichever
 * comes first. At the deadline that thread gathers traces of the current check and the runner,
 * then ends the process with them. The session is held by reference and must outlive the alarm.
 */
#include "harness/alarm.hpp"

#include <string>

#include "harness/trace.hpp"
#include "utils/output.hpp"

namespace harness {
namespace {

constexpr std::chrono::milliseconds kTraceWait{500};

std::string threadTrace(std::string_view heading, pthread_t thread) {
  const std::vector<void*> frames = CaptureThread(thread, kTraceWait);
  if (frames.empty()) return std::string(heading) + ":\n (no answer)\n\n";
  return std::string(heading) + ":\n" + FormatTrace(frames) + "\n";
}

}  // namespace

Alarm::Alarm(Duration limit, Session& session) : limit_(limit), session_(session) {
  // With no thread started, the destructor has nothing to join.
  if (limit_ <= Duration::zero()) return;
  const auto now = std::chrono::steady_clock::now();
  // A limit past the clock's range (some 292 years) cannot be reached: wait for the
  // stop only, rather than let the deadline overflow into the past.
  const bool endless = limit_ > std::chrono::steady_clock::time_point::max() - now;
  const auto deadline = endless ? std::chrono::steady_clock::time_point::max() : now + limit_;
  thread_ = std::thread([this, endless, deadline] {
    std::unique_lock lock(mutex_);
    if (endless) {
      stopped_.wait(lock, [this] { return stopping_; });
    } else if (!stopped_.wait_until(lock, deadline, [this] { return stopping_; })) {
      fire();
    }
  });
}

Alarm::~Alarm() {
  if (!thread_.joinable()) return;
  {
    // Setting the flag under the lock keeps the notification from falling between the thread's
    // test of stopping_ and its sleep, which would leave the join waiting out the limit.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_one();
  thread_.join();
}

void Alarm::fire() {
  std::string text = "test timed out after " + FormatDuration(limit_);
  std::string traces;
  session_.WithRunning([&](const std::optional<RunningCheck>& running) {
    if (session_.program->features.timeoutListsRunning) {
      text += "\nrunning tests:";
      if (running) {
        // Rounds to the nearest second, so 1.6 s is shown as 2s.
        const auto elapsed = std::chrono::round<std::chrono::seconds>(
            std::chrono::steady_clock::now() - running->start);
        text += "\n\t" + std::string(running->name) + " (" + FormatDuration(elapsed) + ")";
      }
    }
    if (running && running->thread) {
      traces += threadTrace("check " + std::string(running->name), *running->thread);
    }
  });
  traces += threadTrace("runner", session_.mainThread);
  traces += "alarm:\n" + FormatTrace(CaptureHere());
  utils::ExitProcess(2, "", "panic: " + text + "\n\n" + traces);
}

}  // namespace harness
