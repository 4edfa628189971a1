// The solvers' threads: how many the process may use and the work can use, a body
// run on that many with the caller's own thread taking part, and how far long work
// has come.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>

namespace workers {

// The CPUs this process may run on: its affinity mask, capped by the cgroup v2
// quota (cpu.max) of its cgroup and the cgroups above it where one is set, in whole
// CPUs. At least 1.
std::size_t Available();

// How many threads to share `units` pieces of work between: `requested` where it is
// not 0 (1 is the caller's thread alone), otherwise one for every `unitsPerThread`
// units, the fewest that repay a thread, within Available(); never more than
// `units`, and at least 1.
std::size_t ThreadsFor(std::size_t units, std::size_t unitsPerThread, std::size_t requested);

// The same with `available` CPUs in place of Available().
std::size_t ThreadsWithin(std::size_t available, std::size_t units, std::size_t unitsPerThread,
                          std::size_t requested);

// A body run on a set of threads: index from 0 (the caller's thread) to count - 1,
// where count is the number of threads that started.
using Body = std::function<void(std::size_t index, std::size_t count)>;

// A thread that runs `run` on a stack of kStackBytes, whatever the process's stack
// limit (a thread's stack is otherwise that limit, 32 KiB under `ulimit -s 32`),
// and is joined when it goes. Throws std::system_error where the system cannot
// start one.
class Thread {
 public:
  static constexpr std::size_t kStackBytes = std::size_t{4} << 20;  // far more than a body takes

  explicit Thread(std::function<void()> run);
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  ~Thread();

 private:
  void join() noexcept;

  pthread_t id_{};
  bool joinable_ = false;
};

// Starts a thread that runs `run`, or throws where the system cannot start one.
using Starter = std::function<Thread(std::function<void()> run)>;

// Runs `body(index, count)` on up to `threads` threads, the caller's own as index 0,
// and returns once every one has returned. A thread that cannot be started leaves
// the set smaller, so `count` can be below `threads`, never above it; no body begins
// before `count` is known. The first exception that a body throws is rethrown here
// once all have returned; the others run on, so a body that shares work should stop
// taking it when one fails.
void Run(std::size_t threads, const Body& body);

// Run, its threads started by `start`: for tests of threads that cannot start.
void RunStartedBy(std::size_t threads, const Body& body, const Starter& start);

// What a progress report shows.
struct Done {
  std::size_t units = 0;  // done so far
  std::size_t total = 0;  // of the whole work; 0 where it is not known
  bool finished = false;  // the last report, once the work is over
};

// How far a piece of work has come, counted by the threads that do it, reported to
// `report` from `delay` after it was made and then every `interval` at most. Reports
// are made on whichever thread advances the count when one is due, one at a time;
// where none was made, Finish makes none either.
class Progress {
 public:
  using Clock = std::chrono::steady_clock;
  using Report = std::function<void(const Done& done)>;
  // When reports are due, and the clock they are timed by.
  struct Timing {
    Clock::duration delay;
    Clock::duration interval;
    std::function<Clock::time_point()> now;
  };
  static constexpr Clock::duration kDelay = std::chrono::seconds(1);
  static constexpr Clock::duration kInterval = std::chrono::milliseconds(200);

  // Reports from kDelay on, every kInterval, on the steady clock.
  explicit Progress(Report report)
      : Progress(std::move(report), {.delay = kDelay, .interval = kInterval, .now = Clock::now}) {}
  Progress(Report report, Timing timing = {});

  // The work is `total` units (0 where that is not known); the count starts again.
  void Start(std::size_t total);
  // `units` more are done; from any thread.
  void Advance(std::size_t units);
  // The work is over: the last report, where one was made before.
  void Finish();

 private:
  void reportIfDue();

  Report report_;
  Timing timing_;
  std::atomic<std::size_t> units_{0};
  std::atomic<std::size_t> total_{0};
  std::atomic<Clock::rep> due_;  // when the next report is due, as Clock's count
  std::mutex reporting_;         // held by the one thread that reports
  bool reported_ = false;        // under reporting_
};

// What a caller asks of a solver's threads: how many (0: ThreadsFor's choice), and
// where the work reports how far it has come (none: nowhere).
struct Request {
  std::size_t threads = 0;
  Progress* progress = nullptr;

  void Start(std::size_t total) const {
    if (progress != nullptr) progress->Start(total);
  }
  void Advance(std::size_t units) const {
    if (progress != nullptr) progress->Advance(units);
  }
};

}  // namespace workers
