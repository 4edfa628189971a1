#include "harness/run/alarm.hpp"

#include <string>

#include "harness/run/ending.hpp"
#include "harness/run/report.hpp"
#include "harness/run/trace.hpp"

namespace harness {
namespace {

constexpr std::chrono::milliseconds kTraceWait{200};

// The trace of `thread` under its heading, without its `outerFrames` outermost calls.
std::string threadTrace(std::string_view heading, std::string_view check, pthread_t thread,
                        std::size_t outerFrames) {
  Pieces head;
  TraceHeading(head, heading, check);
  const Frames frames = CaptureThread(thread, kTraceWait);
  if (frames.Empty()) return head.Text() + " (no answer)\n\n";
  return head.Text() + FormatTrace(frames, outerFrames) + "\n";
}

}  // namespace

Alarm::Alarm(Duration limit, const Session& session) : limit_(limit), session_(session) {
  if (limit_ <= Duration::zero()) return;
  const auto now = std::chrono::steady_clock::now();
  // A limit past the clock's range (some 292 years) cannot be reached: wait for the
  // stop only, rather than let the deadline overflow into the past.
  const bool endless = limit_ > std::chrono::steady_clock::time_point::max() - now;
  const auto deadline = endless ? std::chrono::steady_clock::time_point::max() : now + limit_;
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
  const auto now = std::chrono::steady_clock::now();
  std::optional<Ending> ending = Ending::Claim();
  if (!ending) Ending::Await();
  // From here nothing printed goes out, no line is written and no check starts.
  ending->FreezeOutput(session_.out);
  const RunningCheck* running = session_.Running();
  std::optional<RunningFacts> facts;
  if (running != nullptr) facts = RunningFacts{running->name, now - running->start};
  ending->WriteOut({});

  Pieces head;
  TimeoutHead(head, limit_, session_.program.features.timeoutListsRunning, facts);
  ending->WriteErr(session_.err, head.View());
  if (running != nullptr) {
    if (const pthread_t thread = running->thread.load(); thread != pthread_t{}) {
      ending->WriteTrace(session_.err, [&] {
        return threadTrace("check", running->name, thread, session_.checkOuterFrames.load());
      });
    }
  }
  ending->WriteTrace(session_.err, [&] {
    return threadTrace("runner", {}, session_.mainThread, session_.runnerOuterFrames);
  });
  ending->Exit(ExitStatus::stop);
}

}  // namespace harness
