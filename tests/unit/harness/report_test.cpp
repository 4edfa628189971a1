// The duration that a result line shows: seconds with two decimals, to the nearest
// hundredth.
#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
