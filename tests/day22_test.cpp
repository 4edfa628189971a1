/*
 * Checks the day 22 number generator and its banana count on fixed values, then the two puzzle
 * parts built on them. The step is held against an arithmetic form, and Part2 against a slower
 * search written here, which itself calls the step and the count and so relies on their own tests.
 * Further cases state what must not change an answer: line order, spelling of a number, and bits
 * above the low 24. Malformed lines must stop both parts with the conversion's error text.
 */
#include "day22/day22.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "day22/secret.hpp"
#include "stop_text.hpp"
#include "utils/stop.hpp"

namespace {

using day22::get_bannnas;
using day22::get_next_secret;

// The low 24 bits, 16777215: masking with it equals taking the remainder by 16777216.
constexpr std::uint64_t kMask = (std::uint64_t{1} << 24) - 1;
// The smallest unsigned value that turns negative when read as signed 64-bit:
// -9223372036854775808.
constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;

using testing_support::stopText;

// Puts newlines between lines but none after the last, because a final newline would add an empty
// line, which the parts refuse.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

struct Step {
  std::uint64_t in;
  std::uint64_t out;
};

// GoogleTest prints a failing parameter through this operator, found by argument-dependent lookup,
// so it must stay in the namespace of its type.
std::ostream& operator<<(std::ostream& os, const Step& c) { return os << c.in; }

class SecretStep : public testing::TestWithParam<Step> {};

TEST_P(SecretStep, GivesTheNextValue) { EXPECT_EQ(get_next_secret(GetParam().in), GetParam().out); }

// Most cases form chains, each result being the next input, so a broken step shows at its first
// wrong link. Zero maps to itself, since shifting and xoring zero gives zero.
INSTANTIATE_TEST_SUITE_P(
    Values, SecretStep,
    testing::Values(Step{0, 0}, Step{1, 137283}, Step{137283, 12980423}, Step{12980423, 12601359},
                    Step{12601359, 1593745}, Step{123, 15887950}, Step{15887950, 16495136},
                    Step{16495136, 527345}, Step{527345, 704524}, Step{704524, 1553684},
                    // Only the low 24 bits of a starting value count.
                    Step{16777216, 0}, Step{16777217, 137283},
                    Step{~std::uint64_t{0} - 12, 1659690}, Step{kMask - 12, 1659690}));

TEST(SecretStep, AgreesWithTheArithmeticFormOnAnyValue) {
  std::mt19937_64 random(2024);
  for (int i = 0; i < 10000; ++i) {
    const std::uint64_t in = random();
    // Overflow in the multiplications is harmless: it drops multiples of 2^64, which 2^24 divides,
    // so the low 24 bits stay right. The first remainder must come before the division, which
    // would otherwise bring higher bits down into the result. From 1: 1 ^ 64 = 65, 65 ^ 2 = 67, 67
    // ^ 137216 = 137283.
    std::uint64_t v = in;
    v = (v ^ (v * 64)) % 16777216;
    v = (v ^ (v / 32)) % 16777216;
    v = (v ^ (v * 2048)) % 16777216;
    const std::uint64_t out = get_next_secret(in);
    EXPECT_EQ(out, v) << "in " << in;
    EXPECT_EQ(out, get_next_secret(in & kMask)) << "in " << in;
  }
}

struct Bananas {
  std::uint64_t secret;
  std::int64_t count;
};

std::ostream& operator<<(std::ostream& os, const Bananas& c) { return os << c.secret; }

class BananaCount : public testing::TestWithParam<Bananas> {};

TEST_P(BananaCount, IsTheTruncatingRemainderOfTheSignedValue) {
  EXPECT_EQ(get_bannnas(GetParam().secret), GetParam().count);
}

// The remainder takes the sign of the value read as signed: all ones less 12 is -13, giving -3,
// while 2^63 - 1 is still positive and gives 7.
INSTANTIATE_TEST_SUITE_P(Values, BananaCount,
                         testing::Values(Bananas{0, 0}, Bananas{9, 9}, Bananas{10, 0},
                                         Bananas{137283, 3}, Bananas{kMask, 5},
                                         Bananas{kTwo63 - 1, 7},
                                         Bananas{~std::uint64_t{0} - 12, -3},
                                         Bananas{~std::uint64_t{0}, -1}, Bananas{kTwo63, -8}));

TEST(BananaCount, IsTheLastDigitOfEveryProducedValue) {
  for (const std::uint64_t start : {std::uint64_t{1}, std::uint64_t{2024}, ~std::uint64_t{0}}) {
    std::uint64_t secret = start;
    for (int step = 0; step < 2000; ++step) {
      // Steps before counting, because the start itself may count negative: all ones gives -1. A
      // produced value is below 2^24, so its count is a plain digit.
      secret = get_next_secret(secret);
      const std::int64_t count = get_bannnas(secret);
      ASSERT_GE(count, 0) << secret;
      ASSERT_LE(count, 9) << secret;
      ASSERT_EQ(count, static_cast<std::int64_t>(secret % 10)) << secret;
    }
  }
}

struct Answer {
  std::string input;
  std::int64_t value;
};

// PrintToString quotes and escapes the input, so one of several lines stays readable in a failure
// message.
std::ostream& operator<<(std::ostream& os, const Answer& c) {
  return os << testing::PrintToString(c.input);
}

class Part1Answers : public testing::TestWithParam<Answer> {};

TEST_P(Part1Answers, SumsThe2000thValues) {
  EXPECT_EQ(day22::Part1(GetParam().input), GetParam().value);
}

// Lines add up independently: a start whose low 24 bits are zero adds 0, and a repeated line
// counts twice.
INSTANTIATE_TEST_SUITE_P(Inputs, Part1Answers,
                         testing::Values(Answer{"1", 8685429}, Answer{"1\n2\n3\n2024", 37990510},
                                         Answer{"0", 0}, Answer{"16777216", 0},
                                         Answer{"1\n16777216", 8685429},
                                         Answer{"1\n1", 2 * 8685429}));

class Part2Answers : public testing::TestWithParam<Answer> {};

TEST_P(Part2Answers, GivesTheBestTotal) {
  EXPECT_EQ(day22::Part2(GetParam().input), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Part2Answers,
                         testing::Values(Answer{"1\n2\n3\n2024", 23}, Answer{"0", 0},
                                         Answer{"0\n0\n0", 0}, Answer{"16777216", 0},
                                         Answer{"-9223372036854775808", 0}));

TEST(Parts, DoNotDependOnTheOrderOfTheLines) {
  std::vector<std::string> lines{"1", "2", "2024", "3"};
  // next_permutation returns false on wrapping round to sorted order, so only a sorted start
  // visits all 24 orders.
  std::sort(lines.begin(), lines.end());
  do {
    const std::string input = joinLines(lines);
    EXPECT_EQ(day22::Part1(input), 37990510) << input;
    EXPECT_EQ(day22::Part2(input), 23) << input;
  } while (std::next_permutation(lines.begin(), lines.end()));
}

struct Equivalent {
  std::string input;
  std::string same;
};

std::ostream& operator<<(std::ostream& os, const Equivalent& c) {
  return os << testing::PrintToString(c.input) << " and " << testing::PrintToString(c.same);
}

class EquivalentInputs : public testing::TestWithParam<Equivalent> {};

TEST_P(EquivalentInputs, GiveTheSameAnswers) {
  EXPECT_EQ(day22::Part1(GetParam().input), day22::Part1(GetParam().same));
  EXPECT_EQ(day22::Part2(GetParam().input), day22::Part2(GetParam().same));
}

// A negative number counts by its two's complement bits: -1 is all ones, whose low 24 bits are
// 16777215. The two starts have different banana counts, -1 and 5, so equal Part2 answers also
// need the start's own count to be left out.
INSTANTIATE_TEST_SUITE_P(LowBitsAlone, EquivalentInputs,
                         testing::Values(Equivalent{"-1", "16777215"}, Equivalent{"+1", "1"},
                                         Equivalent{"001", "1"}, Equivalent{"16777217", "1"},
                                         Equivalent{"9223372036854775807", "16777215"},
                                         Equivalent{"-9223372036854775808", "0"},
                                         Equivalent{"-1\n+1\n002", "16777215\n1\n2"}));

TEST(Part2, AKeyEarnsOnlyOnceWithinALine) {
  const std::int64_t once = day22::Part2("1");
  EXPECT_GT(once, 0);
  // One line pays a key a single count, a digit, so a total above 9 would mean a key earned twice.
  EXPECT_LE(once, 9);
  // Repeating a line doubles every key's total, so also the best one.
  EXPECT_EQ(day22::Part2("1\n1"), 2 * once);
  EXPECT_EQ(day22::Part2("1\n1\n1"), 3 * once);
}

// The search as plainly stated: five fresh steps per iteration, keys the joined text
// of the four changes of banana counts, and each key earning at its first occurrence
// within a line.
std::int64_t referencePart2(const std::vector<std::int64_t>& starts) {
  std::unordered_map<std::string, std::int64_t> seq_map;
  for (const std::int64_t start : starts) {
    std::unordered_set<std::string> seen;
    std::uint64_t secret = static_cast<std::uint64_t>(start);
    // Iteration k covers steps k + 1 to k + 5, so the last, 1995, ends at step 2000.
    for (int iteration = 0; iteration < 1996; ++iteration) {
      std::array<std::uint64_t, 5> values{};
      values[0] = get_next_secret(secret);
      for (std::size_t i = 1; i < values.size(); ++i) values[i] = get_next_secret(values[i - 1]);
      std::string key;
      for (std::size_t i = 1; i < values.size(); ++i) {
        // No separator is needed: counts are digits, so each change lies in -9 to 9 and is one
        // digit with an optional minus. "-12" can only be -1 then 2.
        key += std::to_string(get_bannnas(values[i]) - get_bannnas(values[i - 1]));
      }
      if (seen.insert(key).second) seq_map[key] += get_bannnas(values[4]);
      // Advances by one step, not five, so consecutive windows overlap and no run of four changes
      // is missed.
      secret = values[0];
    }
  }
  std::int64_t total = 0;
  for (const auto& [key, v] : seq_map) total = std::max(total, v);
  return total;
}

// Ties the reference to a known answer before the random test relies on it.
TEST(Part2, ReferenceAgreesOnTheSample) { EXPECT_EQ(referencePart2({1, 2, 3, 2024}), 23); }

TEST(Part2, MatchesTheTextKeyedReferenceOnRandomInputs) {
  for (const std::uint64_t seed : {1u, 7u, 42u, 2024u}) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> lineCount(1, 8);
    std::uniform_int_distribution<std::int64_t> small(-5000, 5000);
    // At least one line, since an empty input is refused.
    std::vector<std::int64_t> starts(static_cast<std::size_t>(lineCount(random)));
    std::vector<std::string> lines;
    std::int64_t part1Sum = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      // Even positions take full 64-bit values, about half of them negative after the cast; odd
      // ones stay within 5000 of zero.
      starts[i] = i % 2 ? small(random) : static_cast<std::int64_t>(random());
      lines.push_back(std::to_string(starts[i]));
      part1Sum += day22::Part1(lines.back());
    }
    const std::string input = joinLines(lines);
    const std::int64_t answer = day22::Part2(input);
    EXPECT_EQ(answer, referencePart2(starts)) << input;
    EXPECT_GE(answer, 0) << input;
    EXPECT_EQ(day22::Part1(input), part1Sum) << input;
  }
}

struct BadInput {
  std::string input;
  std::string error;
};

std::ostream& operator<<(std::ostream& os, const BadInput& c) {
  return os << testing::PrintToString(c.input);
}

class BadLines : public testing::TestWithParam<BadInput> {};

TEST_P(BadLines, StopWithTheConversionError) {
  EXPECT_EQ(stopText([&] { day22::Part1(GetParam().input); }), GetParam().error);
  EXPECT_EQ(stopText([&] { day22::Part2(GetParam().input); }), GetParam().error);
}

// The first bad line is the one reported, as "abc" before "x". Lines split at "\n" alone, so a
// carriage return stays in the number and spoils it; the raw strings expect it escaped, as a
// backslash and an r. The last two cases lie one past each end of the signed 64-bit range.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadLines,
    testing::Values(BadInput{"", R"(ParseInt: parsing "": invalid syntax)"},
                    BadInput{"1\n", R"(ParseInt: parsing "": invalid syntax)"},
                    BadInput{"\n1", R"(ParseInt: parsing "": invalid syntax)"},
                    BadInput{"1\n\n2", R"(ParseInt: parsing "": invalid syntax)"},
                    BadInput{" 1", R"(ParseInt: parsing " 1": invalid syntax)"},
                    BadInput{"1 ", R"(ParseInt: parsing "1 ": invalid syntax)"},
                    BadInput{"1\r", R"(ParseInt: parsing "1\r": invalid syntax)"},
                    BadInput{"1\r\n2", R"(ParseInt: parsing "1\r": invalid syntax)"},
                    BadInput{"2\nabc\nx", R"(ParseInt: parsing "abc": invalid syntax)"},
                    BadInput{"0x10", R"(ParseInt: parsing "0x10": invalid syntax)"},
                    BadInput{"9223372036854775808",
                             R"(ParseInt: parsing "9223372036854775808": value out of range)"},
                    BadInput{"1\n-9223372036854775809",
                             R"(ParseInt: parsing "-9223372036854775809": value out of range)"}));

}  // namespace
