// What the harness's lines and reports say of time and of what they lack: the
// duration that a result line shows, to the nearest hundredth; the running time that
// the timeout's head shows, to the nearest second; and the note of a stop whose calls
// are missing.
#include "harness/run/report.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "harness/run/lines/pieces.hpp"
#include "harness/run/lines/texts.hpp"

namespace {

using namespace std::chrono_literals;

// The result line of a passed check TestX that ran for `elapsed`.
std::string resultLine(harness::Duration elapsed) {
  return harness::ResultLine("", true, "TestX", elapsed).Text();
}

struct Shown {
  harness::Duration elapsed;
  std::string_view seconds;
};

TEST(ResultLine, ShowsTheDurationRoundedToHundredths) {
  const Shown cases[] = {
      {0ns, "0.00s"},
      // A check that takes less than 5 ms shows no time; from 5 ms on, it does.
      {4'900us, "0.00s"},
      {4'999'999ns, "0.00s"},
      {5ms, "0.01s"},
      {14'999'999ns, "0.01s"},
      {15ms, "0.02s"},
      {99ms, "0.10s"},
      {120ms, "0.12s"},
      {1'320ms, "1.32s"},
      {1'324'999'999ns, "1.32s"},
      {1'325ms, "1.33s"},
      {2'900ms, "2.90s"},
      {3'070ms, "3.07s"},
      {9'994'999'999ns, "9.99s"},
      {9'995ms, "10.00s"},
      {99'990ms, "99.99s"},
      {99'995ms, "100.00s"},
      {1h + 2min + 3'450ms, "3723.45s"},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(std::to_string(c.elapsed.count()) + "ns");
    EXPECT_EQ(resultLine(c.elapsed), "--- PASS: TestX (" + std::string(c.seconds) + ")\n");
  }
}

TEST(TimeoutHead, ShowsTheRunningTimeToTheNearestSecond) {
  const Shown cases[] = {
      {0ns, "0s"},     {499ms, "0s"},   {501ms, "1s"},      {700ms, "1s"},
      {1'499ms, "1s"}, {1'501ms, "2s"}, {59'600ms, "1m0s"}, {61'499ms, "1m1s"},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(std::to_string(c.elapsed.count()) + "ns");
    const harness::RunningFacts running{.name = "TestX", .elapsed = c.elapsed};
    EXPECT_EQ(harness::TimeoutHead(100ms, true, running).Text(),
              "panic: test timed out after 100ms\nrunning tests:\n\tTestX (" +
                  std::string(c.seconds) + ")\n\n");
  }
}

std::string joined(std::span<const std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

TEST(StopReport, NotesAStopThatCarriedNoCallsAsSuch) {
  // What escaped carried no calls, on the check's own thread and on another one of
  // the harness's: the note says so, not that a thread did not answer.
  const auto claimed = std::chrono::steady_clock::now();
  harness::T t("TestX", {});
  harness::Snapshot onCheck;
  onCheck.running = harness::RunningCheck{.name = "TestX",
                                          .start = claimed,
                                          .t = &t,
                                          .stage = harness::RunningCheck::Stage::inCheck,
                                          .thread = ::pthread_self()};
  struct Case {
    std::string what;
    harness::Snapshot snapshot;
    std::string out;
    std::string heading;
  };
  const Case cases[] = {{"in the check", onCheck, "--- FAIL: TestX (0.00s)\n", ""},
                        {"on the helper", {}, "", "the helper:\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const harness::StopFacts stop{.text = "no calls",
                                  .frames = {},
                                  .thrown = false,
                                  .thread = ::pthread_self(),
                                  .purpose = "the helper"};
    const harness::StopReport report("", stop, c.snapshot, claimed);
    const harness::Report view = report.View();
    EXPECT_EQ(joined(view.out), c.out);
    ASSERT_EQ(view.traces.size(), 1u);
    EXPECT_EQ(joined(view.traces[0].heading), c.heading);
    ASSERT_NE(view.traces[0].frames, nullptr);
    EXPECT_TRUE(view.traces[0].frames->Empty());
    EXPECT_EQ(view.traces[0].missing, harness::kNoCalls);
  }
}

}  // namespace
