// The solvers' threads: the CPU count from the system's texts, the threads the work
// can use, a body on a set of threads that may come up short, and progress reports
// on a clock of the test's own.
#include "utils/workers/workers.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "utils/workers/cpus.hpp"

namespace {

TEST(QuotaCpus, GivesTheWholeCpusOfAQuota) {
  const struct {
    std::string text;
    std::optional<std::size_t> cpus;
  } cases[] = {
      {"max 100000\n", std::nullopt},
      {"200000 100000\n", 2},
      {"1600000 100000", 16},
      {"150000 100000\n", 1},  // whole CPUs: a thread more would be held back
      {"50000 100000\n", 1},   // at least one
      {"399999 100000\n", 3},
      {"", std::nullopt},
      {"100000", std::nullopt},
      {"100000 0", std::nullopt},
      {"-1 100000", std::nullopt},
      {"100000 100000 7", std::nullopt},
      {"x 100000", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(workers::QuotaCpus(c.text), c.cpus) << '"' << c.text << '"';
  }
}

TEST(CgroupFolders, RunFromTheProcesssCgroupUpToTheRoot) {
  const struct {
    std::string text;
    std::vector<std::string> folders;
  } cases[] = {
      {"0::/a/b\n", {"/cg/a/b", "/cg/a", "/cg"}},
      {"0::/\n", {"/cg"}},
      {"0::/user.slice/\n", {"/cg/user.slice", "/cg"}},
      // cgroup v1 beside v2: only the v2 line counts.
      {"4:memory:/x\n3:cpuset:/\n0::/c\n", {"/cg/c", "/cg"}},
      {"4:memory:/x\n1:cpu:/y\n", {}},  // v1 alone: no quota is read
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(workers::CgroupFolders(c.text, "/cg"), c.folders) << '"' << c.text << '"';
  }
}

TEST(CpusWithin, TakesTheLeastOfTheMaskAndTheQuotas) {
  const struct {
    std::size_t affinity;
    std::vector<std::string> quotas;
    std::size_t cpus;
  } cases[] = {
      {8, {}, 8},
      {8, {"max 100000\n"}, 8},
      {8, {"400000 100000\n", "200000 100000\n", "max 100000\n"}, 2},
      {2, {"800000 100000\n"}, 2},
      {8, {"nonsense"}, 8},
      {0, {}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(workers::CpusWithin(c.affinity, c.quotas), c.cpus) << c.affinity;
  }
}

TEST(Available, FollowsTheAffinityMask) {
  cpu_set_t before;
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  const std::size_t all = workers::Available();
  EXPECT_GE(all, 1u);
  EXPECT_LE(all, static_cast<std::size_t>(CPU_COUNT(&before)));
  // This thread alone on one of its CPUs.
  int cpu = 0;
  while (!CPU_ISSET(cpu, &before)) ++cpu;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(workers::Available(), 1u);
  ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
}

TEST(ThreadsWithin, IsNeverMoreThanTheWorkOrTheCpusCanUse) {
  const struct {
    std::size_t available, units, perThread, requested, threads;
  } cases[] = {
      {16, 511, 256, 0, 1},  // a second thread is not repaid below 512
      {16, 512, 256, 0, 2},
      {16, 767, 256, 0, 2},  // rounded down: not a third thread for 255 units
      {16, 768, 256, 0, 3},
      {4, 100000, 256, 0, 4},
      {1, 100000, 256, 0, 1},
      {16, 0, 256, 0, 1},
      {16, 5, 0, 0, 5},
      // A request stands in for the CPUs and the repaying, but not for the work.
      {16, 5, 256, 3, 3},
      {1, 5, 256, 3, 3},
      {16, 2, 1, 5, 2},
      {16, 0, 1, 5, 1},
      {16, 100000, 256, 1, 1},
      {0, 100000, 256, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(workers::ThreadsWithin(c.available, c.units, c.perThread, c.requested), c.threads)
        << c.available << " CPUs, " << c.units << " units, " << c.perThread << " a thread, "
        << c.requested << " asked";
  }
  EXPECT_EQ(workers::ThreadsFor(511, 256, 0), 1u);
  EXPECT_EQ(workers::ThreadsFor(3, 1, 7), 3u);
  EXPECT_LE(workers::ThreadsFor(1'000'000, 1, 0), workers::Available());
}

// A starter that starts `allowed` threads and then fails as a system without room
// for another thread does; it counts what it was asked.
struct ShortStarter {
  std::size_t allowed;
  std::atomic<std::size_t> asked{0};

  workers::Starter Get() {
    return [this](std::function<void()> run) {
      if (asked++ >= allowed) throw std::system_error(EAGAIN, std::generic_category());
      return workers::Thread(std::move(run));
    };
  }
};

// What each body of a run saw: its index, the count, and its thread.
struct Seen {
  std::mutex lock;
  std::vector<std::size_t> indices, counts;
  std::set<std::thread::id> threads;

  workers::Body Body() {
    return [this](std::size_t index, std::size_t count) {
      const std::scoped_lock locked(lock);
      indices.push_back(index);
      counts.push_back(count);
      threads.insert(std::this_thread::get_id());
    };
  }
};

TEST(Run, RunsTheBodyOnceOnEachThreadTheCallersFirst) {
  for (const std::size_t threads : {0, 1, 2, 5}) {
    SCOPED_TRACE(threads);
    Seen seen;
    std::thread::id caller;
    workers::Run(threads, [&](std::size_t index, std::size_t count) {
      if (index == 0) caller = std::this_thread::get_id();
      seen.Body()(index, count);
    });
    const std::size_t expected = std::max<std::size_t>(threads, 1);
    std::sort(seen.indices.begin(), seen.indices.end());
    std::vector<std::size_t> all(expected);
    for (std::size_t i = 0; i < expected; ++i) all[i] = i;
    EXPECT_EQ(seen.indices, all);
    EXPECT_EQ(seen.counts, std::vector<std::size_t>(expected, expected));
    EXPECT_EQ(seen.threads.size(), expected);
    EXPECT_EQ(caller, std::this_thread::get_id());
  }
}

TEST(Run, GivesItsThreadsAStackOfTheirOwn) {
  // The process's stack limit, which a thread's stack otherwise takes, is the test's;
  // the helper's is at least kStackBytes whatever that is.
  std::size_t stack = 0;
  workers::Run(2, [&](std::size_t index, std::size_t) {
    if (index == 0) return;
    pthread_attr_t attributes;
    ASSERT_EQ(::pthread_getattr_np(::pthread_self(), &attributes), 0);
    ASSERT_EQ(::pthread_attr_getstacksize(&attributes, &stack), 0);
    ::pthread_attr_destroy(&attributes);
  });
  EXPECT_GE(stack, workers::Thread::kStackBytes);
}

TEST(Run, OneThreadStartsNone) {
  ShortStarter starter{.allowed = 10};
  Seen seen;
  workers::RunStartedBy(1, seen.Body(), starter.Get());
  EXPECT_EQ(starter.asked, 0u);
  EXPECT_EQ(seen.counts, std::vector<std::size_t>{1});
}

TEST(Run, AThreadThatCannotStartShrinksTheSet) {
  for (const std::size_t allowed : {0, 1, 3}) {
    SCOPED_TRACE(allowed);
    ShortStarter starter{.allowed = allowed};
    Seen seen;
    workers::RunStartedBy(6, seen.Body(), starter.Get());
    const std::size_t ran = allowed + 1;
    EXPECT_EQ(seen.counts, std::vector<std::size_t>(ran, ran));
    std::sort(seen.indices.begin(), seen.indices.end());
    EXPECT_EQ(seen.indices.back(), ran - 1);
    EXPECT_EQ(seen.threads.size(), ran);
  }
}

TEST(Run, BodiesThatWaitForEachOtherMeetWhenThreadsCannotStart) {
  // Each body waits until every one of `count` has arrived, as a barrier does: a
  // count above the threads that started would never be met.
  ShortStarter starter{.allowed = 2};
  std::atomic<std::size_t> arrived{0};
  std::atomic<std::size_t> passed{0};
  workers::RunStartedBy(
      8,
      [&](std::size_t, std::size_t count) {
        for (std::size_t now = ++arrived; now < count; now = arrived.load()) arrived.wait(now);
        arrived.notify_all();
        ++passed;
      },
      starter.Get());
  EXPECT_EQ(passed, 3u);
}

TEST(Run, RethrowsTheFirstExceptionOnTheCallersThread) {
  for (const std::size_t thrower : {0, 2}) {
    SCOPED_TRACE(thrower);
    std::atomic<std::size_t> returned{0};
    std::thread::id caught;
    try {
      workers::Run(4, [&](std::size_t index, std::size_t) {
        if (index == thrower) throw std::runtime_error("body " + std::to_string(index));
        ++returned;
      });
      ADD_FAILURE() << "nothing was thrown";
    } catch (const std::runtime_error& error) {
      caught = std::this_thread::get_id();
      EXPECT_EQ(std::string(error.what()), "body " + std::to_string(thrower));
    }
    EXPECT_EQ(caught, std::this_thread::get_id());
    EXPECT_EQ(returned, 3u);  // the others ran to their end
  }
  // Of several, one is rethrown.
  EXPECT_THROW(workers::Run(3, [](std::size_t index, std::size_t) { throw index; }), std::size_t);
}

// A clock that the test moves.
struct TestClock {
  workers::Progress::Clock::time_point now{};
  workers::Progress::Timing Timing() {
    return {.delay = std::chrono::seconds(1),
            .interval = std::chrono::milliseconds(200),
            .now = [this] { return now; }};
  }
  void Pass(std::chrono::milliseconds ms) { now += ms; }
};

TEST(Progress, ReportsFromTheDelayOnAtMostEveryInterval) {
  TestClock clock;
  std::vector<workers::Done> reports;
  workers::Progress progress([&](const workers::Done& done) { reports.push_back(done); },
                             clock.Timing());
  progress.Start(100);
  progress.Advance(10);
  clock.Pass(std::chrono::milliseconds(999));
  progress.Advance(10);
  EXPECT_TRUE(reports.empty());
  clock.Pass(std::chrono::milliseconds(1));
  progress.Advance(10);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].units, 30u);
  EXPECT_EQ(reports[0].total, 100u);
  EXPECT_FALSE(reports[0].finished);
  clock.Pass(std::chrono::milliseconds(199));
  progress.Advance(10);
  EXPECT_EQ(reports.size(), 1u);
  clock.Pass(std::chrono::milliseconds(1));
  progress.Advance(10);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].units, 50u);
  progress.Finish();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_TRUE(reports[2].finished);
  EXPECT_EQ(reports[2].units, 50u);
}

TEST(Progress, WorkDoneWithinTheDelayReportsNothing) {
  TestClock clock;
  int reports = 0;
  workers::Progress progress([&](const workers::Done&) { ++reports; }, clock.Timing());
  progress.Start(0);
  progress.Advance(5);
  clock.Pass(std::chrono::milliseconds(900));
  progress.Finish();
  EXPECT_EQ(reports, 0);
}

TEST(Progress, CountsWhatEveryThreadAdvances) {
  TestClock clock;
  clock.Pass(std::chrono::seconds(5));  // reports are due throughout, one at a time
  std::atomic<int> reporting{0};
  std::size_t last = 0;
  workers::Progress progress(
      [&](const workers::Done& done) {
        EXPECT_EQ(++reporting, 1);
        last = done.units;
        --reporting;
      },
      {.delay = {}, .interval = {}, .now = [&] { return clock.now; }});
  progress.Start(4000);
  workers::Run(4, [&](std::size_t, std::size_t) {
    for (int i = 0; i < 1000; ++i) progress.Advance(1);
  });
  progress.Finish();
  EXPECT_EQ(last, 4000u);
}

TEST(Request, PassesTheWorksCountToItsProgress) {
  TestClock clock;
  clock.Pass(std::chrono::seconds(2));
  std::vector<workers::Done> reports;
  workers::Progress progress(
      [&](const workers::Done& done) { reports.push_back(done); },
      {.delay = {}, .interval = std::chrono::seconds(1), .now = [&] { return clock.now; }});
  const workers::Request request{.threads = 2, .progress = &progress};
  request.Start(10);
  clock.Pass(std::chrono::seconds(1));
  request.Advance(3);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].units, 3u);
  EXPECT_EQ(reports[1].total, 10u);
  // Without one, the same calls reach nothing.
  const workers::Request nowhere{.threads = 2, .progress = nullptr};
  nowhere.Start(10);
  nowhere.Advance(3);
  EXPECT_EQ(reports.size(), 2u);
}

}  // namespace
