// Who may end the process, and by when: once one path has claimed the end, no other
// may, except the thread whose own return from main it is, should it fail on the way
// out; a thread that fails inside its own end leaves at once; and every part of an
// end is due within its bound.
#include "harness/run/end/ending.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "harness/run/end/budget.hpp"

namespace {

using namespace std::chrono_literals;
using harness::ClaimedEnd;
using harness::ExitStatus;

TEST(Ending, TheRunsOwnEndLeavesAReportToItsThreadAlone) {
  harness::ClaimReturn();
  EXPECT_TRUE(harness::Returning());
  bool otherClaimed = true;
  std::thread([&] { otherClaimed = ClaimedEnd::Claim({}).has_value(); }).join();
  EXPECT_FALSE(otherClaimed);
  // The returning thread fails after all: its report may still be written, once.
  EXPECT_TRUE(ClaimedEnd::Claim({}).has_value());
  EXPECT_FALSE(harness::Returning());
}

TEST(EndingDeathTest, AThreadThatFailsInsideItsEndLeavesAtOnceAsItWasToLeave) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ASSERT_TRUE(ClaimedEnd::Claim({.status = ExitStatus::fail}).has_value());
        (void)ClaimedEnd::Claim({.status = ExitStatus::stop});
      },
      testing::ExitedWithCode(1), "");
}

TEST(EndDeadlines, EachPartComesInTurnAndTheWholeWithinTheBound) {
  const auto claimed = std::chrono::steady_clock::time_point(123s);
  const harness::EndDeadlines d = harness::DeadlinesFrom(claimed);
  EXPECT_LT(claimed, d.out);
  EXPECT_LT(d.out, d.lines);
  EXPECT_LT(d.lines, d.traces);
  EXPECT_LT(d.traces, d.watchdog);
  EXPECT_EQ(d.watchdog, claimed + harness::kEndBound);
  EXPECT_EQ(harness::kEndBound, 1s);
}

}  // namespace
