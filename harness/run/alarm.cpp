#include "harness/run/alarm.hpp"

#include "harness/run/capture.hpp"
#include "harness/run/ending.hpp"
#include "harness/run/report.hpp"

namespace harness {

std::chrono::steady_clock::time_point LimitDeadline(std::chrono::steady_clock::time_point now,
                                                    Duration limit) {
  using Clock = std::chrono::steady_clock;
  if (limit > Clock::time_point::max() - now) return Clock::time_point::max();
  return now + limit;
}

Alarm::Alarm(Duration limit, const Session& session) : limit_(limit), session_(session) {
  if (limit_ <= Duration::zero()) return;
  const auto deadline = LimitDeadline(std::chrono::steady_clock::now(), limit_);
  thread_.emplace("the timeout alarm", kServiceStack, [this, deadline] { wait(deadline); });
}

Alarm::~Alarm() {
  if (!thread_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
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

void Alarm::fire() noexcept {
  Ending& ending = Ending::ClaimOrWait({.status = ExitStatus::stop});
  // The calls of the running check's thread and of the runner the moment the limit
  // passed, before anything waits on a stream.
  const Snapshot atLimit = session_.Take(ending.Claimed() + kSnapshotWait, true);
  const utils::Frames runnerFrames = CaptureThread(session_.mainThread, kCaptureWait);
  // The check that standard output shows as running, once its last writer has let go:
  // the one of the snapshot, or one that the runner was starting as the limit passed.
  ending.OwnOutput();
  const std::optional<RunningCheck> running =
      session_.Take(ending.Claimed() + 2 * kSnapshotWait, false).running;
  const bool traced = running && atLimit.running && running->name == atLimit.running->name &&
                      running->start == atLimit.running->start && atLimit.running->thread;

  std::optional<RunningFacts> facts;
  if (running) facts = RunningFacts{running->name, ending.Claimed() - running->start};
  const Pieces head = TimeoutHead(limit_, session_.program.features.timeoutListsRunning, facts);
  const Pieces checkHeading = running ? TraceHeading("check", running->name) : Pieces();
  const Pieces runnerHeading = TraceHeading("runner");
  const ReportTrace traces[] = {
      {.heading = checkHeading.View(),
       .frames = traced ? &atLimit.checkFrames : nullptr,
       .missing = traced ? "(no answer)" : "(its thread had not started)"},
      {.heading = runnerHeading.View(), .frames = &runnerFrames},
  };
  const std::span<const ReportTrace> written =
      running ? std::span(traces) : std::span(traces).subspan(1);
  ending.Finish({.err = head.View(), .traces = written});
}

}  // namespace harness
