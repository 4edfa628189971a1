// Who may end the process: once one path has claimed the end, no other may, except
// the thread whose own return from main it is, should it fail on the way out.
#include <gtest/gtest.h>

#include <thread>

#include "harness/run/ending.hpp"

namespace {

TEST(Ending, TheRunsOwnEndLeavesAReportToItsThreadAlone) {
  ASSERT_FALSE(harness::Ending::Claimed());
  ASSERT_TRUE(harness::Ending::ClaimReturn());
  EXPECT_TRUE(harness::Ending::Claimed());
  bool otherClaimed = true;
  std::thread([&] { otherClaimed = harness::Ending::Claim().has_value(); }).join();
  EXPECT_FALSE(otherClaimed);
  EXPECT_FALSE(harness::Ending::ClaimReturn());
  // The returning thread fails after all: its report may still be written, once.
  EXPECT_TRUE(harness::Ending::Claim().has_value());
  EXPECT_FALSE(harness::Ending::Claim().has_value());
}

}  // namespace
