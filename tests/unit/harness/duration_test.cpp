// Durations as the command line writes them: reading and writing.
#include "harness/parse/duration.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utils/quote.hpp"

namespace {

using harness::Duration;
using harness::FormatDuration;
using harness::ParseDuration;
using namespace std::chrono_literals;

// The two ends of the range are not mirror images: the lowest value lies one nanosecond further
// from zero than the highest. A limit case for one sign therefore cannot be had by negating the
// other.
constexpr Duration kMax = Duration::max();
constexpr Duration kMin = Duration::min();

struct Written {
  std::string_view text;
  Duration value;
};

// A leading sign covers the whole text, so "-1m30s" is -90s and not -60s plus 30s. The fullest
// value adds up as 2562047h = 9223369200s, 47m = 2820s and then 16.854775807s, together
// 9223372036.854775807s, which is exactly kMax.
TEST(ParseDuration, ReadsEveryForm) {
  const std::vector<Written> cases{
      {"0", 0ns},
      {"+0", 0ns},
      {"-0", 0ns},
      {"0s", 0ns},
      {"1m30s", 90s},
      {"1.5h", 90min},
      {"300ms", 300ms},
      {"2h45m10s", 2h + 45min + 10s},
      {"1h1m1s1ms1us1ns", 1h + 1min + 1s + 1ms + 1us + 1ns},
      {"1us", 1us},
      {"1\u00B5s", 1us},  // micro sign
      {"1\u03BCs", 1us},  // Greek mu
      {"10ns", 10ns},
      {"-1s", -1s},
      {"+2s", 2s},
      {"-1m30s", -90s},
      {".5s", 500ms},
      {"1.s", 1s},
      {"0.000000001s", 1ns},
      {"1.25ms", 1250us},
      {"100h", 100h},
      {"9223372036854775807ns", kMax},
      {"-9223372036854775808ns", kMin},
      {"2562047h47m16.854775807s", kMax},
      {"-2562047h47m16.854775808s", kMin},
  };
  for (const Written& c : cases) {
    SCOPED_TRACE(c.text);
    const harness::DurationResult got = ParseDuration(c.text);
    // The message behind << is built only when the assertion fails, so err is dereferenced only
    // when it holds something. ASSERT also leaves the test there, before a value from a refused
    // text is compared.
    ASSERT_FALSE(got.err.has_value()) << got.err->text;
    EXPECT_EQ(got.value, c.value);
  }
}

// Every fraction digit counts, and what lies below a nanosecond is dropped; a
// duration of several numbers drops it from each.
TEST(ParseDuration, ReadsFractionsExactly) {
  // Forty digits are far more than a 64-bit integer can hold, so a reader that gathers the
  // fraction into one must still come out right.
  const std::string nines(40, '9');
  // Dropping goes towards zero for both signs, which is why extra nines behind either limit still
  // give kMax and kMin. The last case works out as 2562047.788015215502 * 3.6e12 =
  // 9223372036854775807.2ns, and losing the .2 leaves kMax.
  const std::vector<std::pair<std::string, Duration>> cases{
      {"0.9694734790000000s", 969473479ns},
      {"784.9694734790000000s", 784969473479ns},
      {"239.522164491012500000h", 862279792167645ns},
      {"0.0000000001h", 360ns},
      {"1.0000000001m", 60000000006ns},
      {"0.000000001s", 1ns},
      {"0.0000000009s", 0ns},
      {"1.999999999999999999999999ns", 1ns},
      {"0." + nines + "h", 3599999999999ns},
      {"0." + nines + "us", 999ns},
      // 1ns is 1/3,600,000,000,000 of an hour: 2.7777...e-13, the 37th digit decides.
      {"0.0000000000002777777777777777777777778h", 1ns},
      {"0.0000000000002777777777777777777777777h", 0ns},
      {"0.5ns0.5ns", 0ns},
      {"1.5ns1.5ns", 2ns},
      {"1.5h0.25m", 90min + 15s},
      {"9223372036.854775807" + nines + "s", kMax},
      {"-9223372036.854775808" + nines + "s", kMin},
      {"2562047.788015215502h", kMax},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    const harness::DurationResult got = ParseDuration(text);
    ASSERT_FALSE(got.err.has_value()) << got.err->text;
    EXPECT_EQ(got.value, value);
  }
}

TEST(ParseDuration, RefusesWithAReasonThatNamesTheText) {
  // The last cases sit just outside the range. In "2562047h47m16.854775808s" each part fits alone
  // and only the sum is 1ns too large, so the total has to be checked as well as the parts.
  const std::vector<std::string_view> cases{
      "",
      "1",
      "s",
      "1x",
      "1.",
      "..1s",
      "-",
      "+",
      "1s2",
      "1 s",
      " 1s",
      "1.2.3s",
      "1sm",
      "--1s",
      "1h-2m",
      "9223372036854775808ns",
      "2562048h",
      "-9223372036854775809ns",
      "99999999999999999999h",
      "9223372036.854775808s",
      "-9223372036.854775809s",
      "2562047h47m16.854775808s",
      "2562047.7880152155025h",
  };
  for (const std::string_view text : cases) {
    SCOPED_TRACE(text);
    const harness::DurationResult got = ParseDuration(text);
    ASSERT_TRUE(got.err.has_value());
    EXPECT_TRUE(got.err->text.starts_with("ParseDuration: ")) << got.err->text;
    // The text is searched for in its quoted form, the way the message carries it. The wording
    // between prefix and text stays open here.
    EXPECT_NE(got.err->text.find(utils::Quote(text)), std::string::npos) << got.err->text;
  }
}

// Below a second one unit is used, with a fraction if needed. From a minute up, the smaller units
// are written even when zero, as in "1h0m0s". Hours are the largest unit, so 100h stays 100h.
TEST(FormatDuration, WritesLargestUnitsFirst) {
  const std::vector<Written> cases{
      {"0s", 0ns},
      {"1ns", 1ns},
      {"999ns", 999ns},
      {"1\u00B5s", 1us},
      {"1.5\u00B5s", 1500ns},
      {"999.999\u00B5s", 999999ns},
      {"1ms", 1ms},
      {"300ms", 300ms},
      {"1.000001ms", 1000001ns},
      {"1s", 1s},
      {"1.5s", 1500ms},
      {"59.999999999s", 60s - 1ns},
      {"1m0s", 60s},
      {"1m30s", 90s},
      {"1h0m0s", 1h},
      {"1h1m0s", 61min},
      {"2h45m10s", 2h + 45min + 10s},
      {"100h0m0.000000001s", 100h + 1ns},
      {"-1ns", -1ns},
      {"-1.5\u00B5s", -1500ns},
      {"-300ms", -300ms},
      {"-1m30s", -90s},
      {"-1h0m0s", -1h},
      {"2562047h47m16.854775807s", kMax},
      {"-2562047h47m16.854775808s", kMin},
  };
  for (const Written& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatDuration(c.value), c.text);
  }
}

TEST(FormatDuration, ParseReadsBackWhatFormatWrites) {
  std::vector<Duration> values{0ns, 1ns, -1ns, 999ns, 1us,  1500ns,     1ms,       1s,
                               90s, 1h,  -1h,  kMax,  kMin, kMax - 1ns, kMin + 1ns};
  // A fixed seed, so a failure comes back the same; magnitudes spread over every unit.
  std::mt19937_64 random(20240522);
  for (int i = 0; i < 500; ++i) {
    // The width runs from 1 to 63, so the shift runs from 63 down to 1 and is never the undefined
    // shift by 64. With 10 bits the shift is 54 and the magnitude stays below 1024ns; with 63 bits
    // it is at most 2^63 - 1, so the cast keeps it positive and negating it cannot overflow.
    const auto bits = 1 + random() % 63;
    const auto magnitude = static_cast<std::int64_t>(random() >> (64 - bits));
    values.push_back(Duration(random() % 2 ? magnitude : -magnitude));
  }
  for (const Duration value : values) {
    const std::string text = FormatDuration(value);
    SCOPED_TRACE(text);
    const harness::DurationResult back = ParseDuration(text);
    ASSERT_FALSE(back.err.has_value()) << back.err->text;
    EXPECT_EQ(back.value, value);
  }
}

}  // namespace
