// The secret-sequence solver: the mixing step, the banana counts, Part1 and Part2
// against known answers and the text-keyed reference, in every instruction-set form.
#include "day22/day22.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "day22/lanes.hpp"
#include "day22/lines.hpp"
#include "day22/secret.hpp"
#include "stop_text.hpp"
#include "support/support.hpp"
#include "utils/stop.hpp"

namespace day22 {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Sequence. A failed comparison then reads like "23 from -2,1,-1,3" instead of a dump of bytes.
void PrintTo(const Sequence& s, std::ostream* os) {
  *os << s.total << " from " << s.changes[0] << "," << s.changes[1] << "," << s.changes[2] << ","
      << s.changes[3];
}

}  // namespace day22

namespace {

using day22::get_bannnas;
using day22::get_next_secret;

// The low 24 bits, 16777215. The tests use it both to cut a value down and as the largest value
// that a step may give.
constexpr std::uint64_t kMask = (std::uint64_t{1} << 24) - 1;
// As a signed 64-bit number this bit pattern is the smallest value, and the one below it is the
// largest.
constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;

using support::TextKeyedPart2;
using testing_support::stopText;

// Newlines go between the lines and not after the last: a trailing newline would add an empty last
// line, which the solver refuses, as the case "1\n" of BadLines shows. No lines at all give an
// empty text.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

struct Step {
  std::uint64_t in;
  std::uint64_t out;
};

// GoogleTest prints a parameter through this operator, and the input alone is enough to tell the
// cases apart.
std::ostream& operator<<(std::ostream& os, const Step& c) { return os << c.in; }

class SecretStep : public testing::TestWithParam<Step> {};

TEST_P(SecretStep, GivesTheNextValue) { EXPECT_EQ(get_next_secret(GetParam().in), GetParam().out); }

// Most cases form two chains, from 1 and from 123, where each output is the next case's input, so
// a wrong step shows up at the exact value where it happens. In the cases on the low 24 bits,
// 16777217 is 2^24 + 1 and must act as 1, and 2^64 - 13 must act as kMask - 12.
INSTANTIATE_TEST_SUITE_P(
    Values, SecretStep,
    testing::Values(Step{0, 0}, Step{1, 137283}, Step{137283, 12980423}, Step{12980423, 12601359},
                    Step{12601359, 1593745}, Step{123, 15887950}, Step{15887950, 16495136},
                    Step{16495136, 527345}, Step{527345, 704524}, Step{704524, 1553684},
                    Step{1553684, 12683156}, Step{12683156, 11100544}, Step{11100544, 12249484},
                    Step{12249484, 7753432}, Step{7753432, 5908254},
                    // Only the low 24 bits of a starting value count.
                    Step{16777216, 0}, Step{16777217, 137283},
                    Step{~std::uint64_t{0} - 12, 1659690}, Step{kMask - 12, 1659690}));

// A plain TEST, so it runs once and doesn't use the SecretStep fixture. The parameterized suite
// carries the prefix "Values/" in its name, which keeps the two suites apart.
TEST(SecretStep, ReachesTheKnown2000thValues) {
  for (const Step& known :
       {Step{1, 8685429}, Step{10, 4700978}, Step{100, 15273692}, Step{2024, 8667524}}) {
    std::uint64_t secret = known.in;
    for (int step = 0; step < 2000; ++step) secret = get_next_secret(secret);
    EXPECT_EQ(secret, known.out) << "from " << known.in;
  }
}

TEST(SecretStep, GivesA24BitValueThatDependsOnTheLow24BitsAlone) {
  std::mt19937_64 random(2024);
  for (int i = 0; i < 10000; ++i) {
    const std::uint64_t in = random();
    const std::uint64_t out = get_next_secret(in);
    EXPECT_LE(out, kMask) << "in " << in;
    EXPECT_EQ(out, get_next_secret(in & kMask)) << "in " << in;
    // The shift leaves the low 24 bits zero, so the OR keeps those of `in` and puts random bits in
    // the 40 above them. The line before checks the same with these bits all zero.
    EXPECT_EQ(out, get_next_secret((in & kMask) | (random() << 24))) << "in " << in;
  }
}

// The count is signed because the remainder of a value read as negative is negative or zero.
struct Bananas {
  std::uint64_t secret;
  std::int64_t count;
};

std::ostream& operator<<(std::ostream& os, const Bananas& c) { return os << c.secret; }

class BananaCount : public testing::TestWithParam<Bananas> {};

// C++ division truncates toward zero, so the remainder takes the sign of the value. All 64 bits
// set read as -1 and give -1, and 2^64 - 13 reads as -13 and gives -3, not 7.
TEST_P(BananaCount, IsTheTruncatingRemainderOfTheSignedValue) {
  EXPECT_EQ(get_bannnas(GetParam().secret), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BananaCount,
    testing::Values(Bananas{0, 0}, Bananas{9, 9}, Bananas{10, 0}, Bananas{137283, 3},
                    Bananas{kMask, 5},
                    // The values after 123 and their last digits.
                    Bananas{15887950, 0}, Bananas{16495136, 6}, Bananas{527345, 5},
                    Bananas{704524, 4}, Bananas{1553684, 4}, Bananas{12683156, 6},
                    Bananas{11100544, 4}, Bananas{12249484, 4}, Bananas{7753432, 2},
                    // Values that no step produces, read as signed.
                    Bananas{kTwo63 - 1, 7}, Bananas{~std::uint64_t{0} - 12, -3},
                    Bananas{~std::uint64_t{0}, -1}, Bananas{kTwo63, -8}));

TEST(BananaCount, TakesEveryDigitAndNothingElseOnProducedValues) {
  // Three starts of 2000 steps make 6000 counts, about 600 for each digit if they were spread
  // evenly. The bound of 300 below is half of that, which leaves room for chance but catches a
  // digit that is rare or missing.
  std::array<int, 10> seen{};
  for (const std::uint64_t start : {std::uint64_t{1}, std::uint64_t{2024}, ~std::uint64_t{0}}) {
    std::uint64_t secret = start;
    for (int step = 0; step < 2000; ++step) {
      secret = get_next_secret(secret);
      const std::int64_t count = get_bannnas(secret);
      // These have to be ASSERTs, which leave the test: a count outside 0 to 9 would go on to
      // index `seen` out of bounds.
      ASSERT_GE(count, 0) << secret;
      ASSERT_LE(count, 9) << secret;
      ++seen[static_cast<std::size_t>(count)];
    }
  }
  for (std::size_t digit = 0; digit < seen.size(); ++digit) {
    EXPECT_GT(seen[digit], 300) << "digit " << digit;
  }
}

// The 32-bit forms that the search computes in vector lanes.
TEST(LaneForms, AgreeWithTheStepAndTheCountOnEvery24BitValue) {
  std::uint64_t mismatches = 0;
  // All 16777216 values are tried, so agreement here covers every value that a step can produce.
  // The counter is wide enough to reach kMask + 1 and end the loop.
  for (std::uint32_t v = 0; v <= kMask; ++v) {
    if (day22::next_secret32(v) != get_next_secret(v) ||
        std::int64_t{day22::bannnas32(v)} != get_bannnas(v)) {
      // Only the first mismatch gets a message, since a broken form could otherwise print
      // millions. The total is checked after the loop.
      if (mismatches++ == 0) ADD_FAILURE() << "first mismatch at " << v;
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

// Each window's key from its four changes digit by digit, and its last count.
TEST(BlockWindows, EveryFormThisProcessorRunsPacksEveryWindow) {
  // Besides ordinary values, the starts hold 0, which never changes, the largest values, and
  // 8388608, which has only bit 23 set. 962, 1056 and 635 are the lines whose best total comes
  // from a last window.
  const std::array<std::uint32_t, day22::kLanes> starts{
      0, 1, 2, 3, 123, 2024, 962, 1056, 635, 16777215, 16777214, 8388608, 5908254, 99, 7, 4};
  std::vector<std::array<std::int64_t, 2000>> counts(starts.size());
  std::array<std::uint64_t, day22::kLanes> last{};  // each line's value 2000
  for (std::size_t lane = 0; lane < starts.size(); ++lane) {
    std::uint64_t secret = starts[lane];
    // The starting value's own count is left out: counts[lane][0] belongs to the value after the
    // first step. The 2000 counts give 1999 changes, and so 1996 windows of four changes.
    for (auto& count : counts[lane]) count = get_bannnas(secret = get_next_secret(secret));
    last[lane] = secret;
  }
  // Counts the forms that were tried, so that a list in which none runs here fails the test
  // instead of passing with nothing checked.
  int ran = 0;
  for (const day22::lanes_form& form : day22::lanes_forms()) {
    if (!form.runs_here()) continue;
    SCOPED_TRACE(form.name);
    ++ran;
    // Each form gets a new block, so a window that it leaves unwritten can't pass on what the form
    // before it wrote there.
    const auto windows = std::make_unique<day22::WindowBlock>();
    day22::Lanes lasts{};
    form.fill(starts, *windows, lasts);
    int mismatches = 0;
    for (std::size_t lane = 0; lane < starts.size(); ++lane) {
      for (std::size_t n = 0; n < windows->size(); ++n) {
        std::int64_t key = 0;
        for (std::size_t k = n; k < n + 4; ++k) {
          // A change lies between -9 and 9, so adding 9 makes it a digit from 0 to 18 in base 19,
          // with the earliest change as the highest digit. The changes -2, 1, -1, 3 become 7, 10,
          // 8, 12 and the key 51787. Keys therefore sort in the order of their changes, and the
          // largest is 19^4 - 1 = 130320.
          key = key * 19 + (counts[lane][k + 1] - counts[lane][k] + 9);
        }
        // The count after the window's fourth change sits below the key in the same number. This
        // keeps the two apart as long as the key unit is above 9, the largest count.
        const std::int64_t packed = key * day22::kWindowKeyUnit + counts[lane][n + 4];
        if ((*windows)[n][lane] != packed && mismatches++ == 0) {
          ADD_FAILURE() << "lane " << lane << " window " << n << ": " << (*windows)[n][lane]
                        << " instead of " << packed;
        }
      }
      EXPECT_EQ(lasts[lane], last[lane]) << "lane " << lane;
    }
  }
  EXPECT_GE(ran, 1);
  // The last form in the list is expected to run here, whatever the ones before it need.
  EXPECT_TRUE(day22::lanes_forms().back().runs_here());
}

TEST(BlockAdvance, EveryFormThisProcessorRunsTakes2000Steps) {
  std::mt19937_64 random(64);
  std::array<std::uint32_t, day22::kSumLanes> starts{};
  for (std::uint32_t& start : starts) start = static_cast<std::uint32_t>(random() & kMask);
  // Two fixed starts among the random ones: 0 stays 0, and 1 has a known 2000th value. The check
  // of expected[1] below ties the expected values to that known answer and not to get_next_secret
  // alone.
  starts[0] = 0;
  starts[1] = 1;
  std::array<std::uint32_t, day22::kSumLanes> expected{};
  for (std::size_t lane = 0; lane < starts.size(); ++lane) {
    std::uint64_t secret = starts[lane];
    for (int step = 0; step < 2000; ++step) secret = get_next_secret(secret);
    expected[lane] = static_cast<std::uint32_t>(secret);
  }
  EXPECT_EQ(expected[1], 8685429u);
  for (const day22::lanes_form& form : day22::lanes_forms()) {
    if (!form.runs_here()) continue;
    // A copy, because advance steps the values in place and the next form must begin from the same
    // starts.
    std::array<std::uint32_t, day22::kSumLanes> secrets = starts;
    form.advance(secrets);
    EXPECT_EQ(secrets, expected) << form.name;
    // advance_few takes kLanes values instead of kSumLanes. It gets the first of the same starts,
    // so its results must equal the beginning of `expected`.
    std::array<std::uint32_t, day22::kLanes> few{};
    std::copy_n(starts.begin(), few.size(), few.begin());
    form.advance_few(few);
    EXPECT_TRUE(std::equal(few.begin(), few.end(), expected.begin())) << form.name;
  }
}

struct Answer {
  std::string input;
  std::int64_t value;
};

// PrintToString quotes the input and escapes its newlines, so an input of several lines stays on
// one line of the test's output.
std::ostream& operator<<(std::ostream& os, const Answer& c) {
  return os << testing::PrintToString(c.input);
}

class Part1Answers : public testing::TestWithParam<Answer> {};

TEST_P(Part1Answers, SumsThe2000thValues) {
  EXPECT_EQ(day22::Part1(GetParam().input), GetParam().value);
}

// A repeated line counts each time, so "1\n1" gives twice the value of "1". 16777216 has its low
// 24 bits all zero and adds nothing, like 0.
INSTANTIATE_TEST_SUITE_P(Inputs, Part1Answers,
                         testing::Values(Answer{"1", 8685429}, Answer{"1\n2\n3\n2024", 37990510},
                                         Answer{"1\n10\n100\n2024", 37327623}, Answer{"0", 0},
                                         Answer{"16777216", 0}, Answer{"1\n16777216", 8685429},
                                         Answer{"1\n1", std::int64_t{2} * 8685429}));

class Part2Answers : public testing::TestWithParam<Answer> {};

TEST_P(Part2Answers, GivesTheBestTotal) {
  EXPECT_EQ(day22::Part2(GetParam().input), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Part2Answers,
                         testing::Values(Answer{"1\n2\n3\n2024", 23}, Answer{"0", 0},
                                         Answer{"0\n0\n0", 0}, Answer{"16777216", 0},
                                         Answer{"-9223372036854775808", 0},
                                         // The best total takes a line's last window.
                                         Answer{"962\n1056\n635", 23}));

TEST(Answers, DoNotDependOnTheOrderOfTheLines) {
  std::vector<std::string> lines{"1", "2", "2024", "3"};
  // next_permutation goes through every order only when it starts from the sorted one. The four
  // different lines have 24 orders, and the order of the strings is what counts here, with "2024"
  // before "3".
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

// Pairs that are equal as numbers or in their low 24 bits. -1 has all of these bits set, and so
// has the largest signed value, so both match 16777215, while the smallest signed value has none
// set and matches 0.
INSTANTIATE_TEST_SUITE_P(LowBitsAlone, EquivalentInputs,
                         testing::Values(Equivalent{"-1", "16777215"}, Equivalent{"+1", "1"},
                                         Equivalent{"001", "1"}, Equivalent{"16777217", "1"},
                                         Equivalent{"9223372036854775807", "16777215"},
                                         Equivalent{"-9223372036854775808", "0"},
                                         Equivalent{"-1\n+1\n002", "16777215\n1\n2"}));

// A key that comes again later in the same line must add nothing. One line can then earn at most
// 9, the largest single count, while a key paid at each occurrence could pass that.
TEST(Part2, AKeyEarnsOnlyOnceWithinALine) {
  const std::int64_t once = day22::Part2("1");
  EXPECT_GT(once, 0);
  EXPECT_LE(once, 9);
  // Repeating a line doubles every key's total, so also the best one.
  EXPECT_EQ(day22::Part2("1\n1"), 2 * once);
  EXPECT_EQ(day22::Part2("1\n1\n1"), 3 * once);
}

// The reference is the yardstick for the random tests below, so it is held to known answers
// itself. "1" alone earns 9, hence 27 for three such lines.
TEST(Part2, ReferenceAgreesOnKnownAnswers) {
  EXPECT_EQ(TextKeyedPart2("1\n2\n3\n2024"), 23);
  EXPECT_EQ(TextKeyedPart2("962\n1056\n635"), 23);
  EXPECT_EQ(TextKeyedPart2("1\n1\n1"), 27);
  EXPECT_EQ(TextKeyedPart2("0"), 0);
}

// Line counts around the ones that fill a block of lines stepped side by side.
class RandomLines : public testing::TestWithParam<std::size_t> {};

TEST_P(RandomLines, MatchTheTextKeyedReference) {
  std::mt19937_64 random(GetParam());
  std::uniform_int_distribution<std::int64_t> small(-5000, 5000);
  std::vector<std::string> lines;
  std::int64_t part1Sum = 0;
  for (std::size_t i = 0; i < GetParam(); ++i) {
    // Lines at even places span the whole signed 64-bit range and those at odd places are small,
    // so both signs and many lengths of text occur. The seed is the line count, which makes a
    // failing case repeatable.
    lines.push_back(std::to_string(i % 2 ? small(random) : static_cast<std::int64_t>(random())));
    // Part1 is a plain sum over the lines, so the answers of the lines taken one at a time must
    // add up to the answer for all of them, however they are grouped.
    part1Sum += day22::Part1(lines.back());
  }
  const std::string input = joinLines(lines);
  EXPECT_EQ(day22::Part2(input), TextKeyedPart2(input));
  EXPECT_EQ(day22::Part1(input), part1Sum);
}

INSTANTIATE_TEST_SUITE_P(Counts, RandomLines,
                         testing::Values(1, 2, 5, 15, 16, 17, 31, 33, 48, 63, 64, 65, 100, 129));

TEST(Part2, MatchesTheTextKeyedReferenceOnManyRepeatedLines) {
  std::mt19937_64 random(22);
  std::vector<std::string> pool;
  pool.reserve(6);
  for (int i = 0; i < 6; ++i) pool.push_back(std::to_string(random() % 16777216));
  std::vector<std::string> lines;
  lines.reserve(16000);
  // Six values over 16000 lines come about 2667 times each, so the same keys gather large totals,
  // over more than twice 7281 lines.
  for (int i = 0; i < 16000; ++i) lines.push_back(pool[random() % pool.size()]);
  const std::string input = joinLines(lines);
  EXPECT_EQ(day22::Part2(input), TextKeyedPart2(input));
}

// Inputs whose answer needs more than 16 bits for a total (9 bananas on one key from
// each of more than 7281 lines) or more than 16 bits to tell lines apart (65536 lines
// or more), and inputs just short of that.
struct LineCount {
  // The count includes the first and the last line.
  std::size_t lines;
  std::string first;
  std::vector<std::string> fill;  // the lines between the first and the last, in turn
  std::string last;
  std::int64_t value;
};

std::ostream& operator<<(std::ostream& os, const LineCount& c) {
  return os << c.lines << " lines from " << c.first;
}

class LineCountBounds : public testing::TestWithParam<LineCount> {};

TEST_P(LineCountBounds, GiveTheReferenceAnswerOnBothSides) {
  const LineCount& c = GetParam();
  std::vector<std::string> lines{c.first};
  while (lines.size() + 1 < c.lines) lines.push_back(c.fill[lines.size() % c.fill.size()]);
  lines.push_back(c.last);
  const std::string input = joinLines(lines);
  EXPECT_EQ(day22::Part2(input), c.value);
  EXPECT_EQ(TextKeyedPart2(input), c.value);
  // On one thread, whose table crosses the bounds, and on threads whose tables may.
  for (const std::size_t threads : {1, 2, 3}) {
    EXPECT_EQ(day22::BestSequence(input, {.threads = threads}).total, c.value)
        << threads << " threads";
  }
}

// Every form of 1 earns 9 on the same key: "1" alone answers 9.
const std::vector<std::string> kFormsOfOne{"16777217", "-16777215", "001", "+1"};

INSTANTIATE_TEST_SUITE_P(
    Lines, LineCountBounds,
    testing::Values(LineCount{7281, "1", kFormsOfOne, "1", std::int64_t{9} * 7281},
                    LineCount{7282, "1", kFormsOfOne, "1", std::int64_t{9} * 7282},
                    LineCount{2 * 7281 + 1, "1", kFormsOfOne, "1",
                              std::int64_t{9} * (2 * 7281 + 1)},
                    // Only the first and the last line earn anything; the last is
                    // the first of the second 7281 lines, or the 65536th or later.
                    LineCount{7282, "1", {"0"}, "1", 18}, LineCount{65535, "1", {"0"}, "1", 18},
                    LineCount{65536, "0", {"0"}, "1", 9}, LineCount{65537, "1", {"0"}, "1", 18}));

// BestSequence's answer for a best total of 0 rests on this: only a line whose
// values are all 0 earns nothing in all of its windows.
TEST(BananaCount, IsAbove0AmongTheValues5To12OfEveryValueButOne) {
  std::uint64_t silent = 0;
  for (std::uint64_t start = 1; start <= kMask; ++start) {
    std::uint64_t secret = start;
    bool earns = false;
    // Four changes need five values, so value 5 is the first that a window can earn. A count above
    // 0 among values 5 to 12 means that some window of the line earns something, and the walk
    // stops there. The start 0 is left out above, as its values are all 0.
    for (int k = 1; k <= 12 && !earns; ++k) {
      secret = get_next_secret(secret);
      earns = k >= 5 && get_bannnas(secret) > 0;
    }
    if (!earns && silent++ == 0) ADD_FAILURE() << "first start that earns nothing: " << start;
  }
  EXPECT_EQ(silent, 0u);
}

TEST(BestSequence, IsTheSequenceThatEarnsTheAnswer) {
  EXPECT_EQ(day22::BestSequence("1\n2\n3\n2024"), (day22::Sequence{23, {-2, 1, -1, 3}}));
  // Every window of 0 has the changes 0,0,0,0 and earns nothing; no other sequence
  // occurs, though every other one earns as little.
  EXPECT_EQ(day22::BestSequence("0\n16777216"), (day22::Sequence{0, {0, 0, 0, 0}}));
}

TEST(BestSequence, TakesTheFirstOfEqualTotalsInTheOrderOfTheChanges) {
  // Random lines, one or two of them, leave many sequences tied at the best total.
  std::mt19937_64 random(16);
  // Even rounds search one line and odd rounds two. The whole sequence is compared, so the total
  // alone being right is not enough.
  for (int n = 0; n < 12; ++n) {
    const std::string input = std::to_string(random() % 16777216) +
                              (n % 2 ? "\n" + std::to_string(random() % 16777216) : "");
    EXPECT_EQ(day22::BestSequence(input), support::TextKeyedBest(input)) << input;
  }
}

// Random inputs, each searched on one thread and on several: the same sequence.
TEST(BestSequence, IsTheSameOnThreadsAsOnOne) {
  std::mt19937_64 random(3000);
  for (const std::size_t lines : {1, 15, 17, 200, 511, 512, 513, 1000, 2048, 2999, 3000}) {
    std::vector<std::string> text(lines);
    for (std::string& line : text) line = std::to_string(random() % 16777216);
    const std::string input = joinLines(text);
    // The comparisons below cover the changes as well as the total, so ties between sequences must
    // be settled the same way however the lines are shared out.
    const day22::Sequence one = day22::BestSequence(input, {.threads = 1});
    EXPECT_EQ(day22::BestSequence(input), one) << lines << " lines";
    for (const std::size_t threads : {2, 3, 4, 5, 16}) {
      EXPECT_EQ(day22::BestSequence(input, {.threads = threads}), one)
          << lines << " lines, " << threads;
    }
  }
}

// Inputs of 7,280 to 7,284 lines, about the 7,280 that one thread's table holds in a
// chunk before it carries the totals, with "1" on lines 1 and 7,281 and "0" on the
// rest: where one thread takes every line, line 7,281 is the first of the second
// chunk, as line 1 is of the first, and has every one of its keys. On 1 to 5 threads.
TEST(BestSequence, CountsAKeyOnTheSameLineOfTwoChunks) {
  for (std::size_t lines = 7280; lines <= 7284; ++lines) {
    std::vector<std::string> text(lines, "0");
    text[0] = "1";
    if (lines > 7280) text[7280] = "1";
    const std::string input = joinLines(text);
    const std::int64_t expected = lines > 7280 ? 18 : 9;
    for (std::size_t threads = 1; threads <= 5; ++threads) {
      EXPECT_EQ(day22::BestSequence(input, {.threads = threads}).total, expected)
          << lines << " lines, " << threads << " threads";
    }
  }
}

TEST(Solver, GivesEitherAnswerOrBothFromOneWalkOfTheLines) {
  std::mt19937_64 random(2000);
  std::vector<std::string> text(2000);
  for (std::string& line : text) line = std::to_string(static_cast<std::int64_t>(random()));
  const std::string input = joinLines(text);
  const std::int64_t sum = day22::Part1(input);
  const day22::Sequence best = day22::BestSequence(input, {.threads = 1});
  for (std::size_t threads = 1; threads <= 5; ++threads) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    // Three solvers take the same lines and are later asked only for what they were set up to
    // give. `both` is asked for its sum and then its best, so the first answer must leave the
    // second intact.
    day22::Solver both({.sum = true, .best = true}, {.threads = threads});
    day22::Solver summed({.sum = true, .best = false}, {.threads = threads});
    day22::Solver searched({.sum = false, .best = true}, {.threads = threads});
    for (const std::string& line : text) {
      for (day22::Solver* solver : {&both, &summed, &searched}) solver->Add(std::stoll(line));
    }
    EXPECT_EQ(both.Sum(), sum);
    EXPECT_EQ(both.Best(), best);
    EXPECT_EQ(summed.Sum(), sum);
    EXPECT_EQ(searched.Best(), best);
  }
}

TEST(Solver, TakesMoreLinesAfterAnAnswer) {
  std::mt19937_64 random(20);
  std::vector<std::string> text(3000);
  for (std::string& line : text) line = std::to_string(random() % 16777216);
  // 20 lines share two threads at most, all of them five: more tables than at first.
  day22::Solver solver({.sum = true, .best = true}, {.threads = 5});
  for (std::size_t line = 0; line < 20; ++line) solver.Add(std::stoll(text[line]));
  const std::vector<std::string> first(text.begin(), text.begin() + 20);
  EXPECT_EQ(solver.Sum(), day22::Part1(joinLines(first)));
  EXPECT_EQ(solver.Best(), day22::BestSequence(joinLines(first)));
  for (std::size_t line = 20; line < text.size(); ++line) solver.Add(std::stoll(text[line]));
  EXPECT_EQ(solver.Sum(), day22::Part1(joinLines(text)));
  EXPECT_EQ(solver.Best(), day22::BestSequence(joinLines(text)));
}

TEST(Solver, CountsEveryLineDoneToItsProgress) {
  std::size_t reported = 0;
  // A report is due at every count.
  workers::Progress progress(
      [&](const workers::Done& done) { reported = done.units; },
      {.delay = {}, .interval = {}, .now = [] { return workers::Progress::Clock::time_point{}; }});
  // The solver keeps a pointer to `progress`, which is declared before it and so is destroyed
  // after it.
  day22::Solver solver({.sum = true, .best = true}, {.threads = 3, .progress = &progress});
  std::vector<std::string> lines;
  for (int line = 0; line < 1000; ++line) {
    solver.Add(line);
    lines.push_back(std::to_string(line));
  }
  // The sum needs every line, so all 1000 are done once it returns, and Finish can then report the
  // full count.
  EXPECT_EQ(solver.Sum(), day22::Part1(joinLines(lines)));
  progress.Finish();
  EXPECT_EQ(reported, 1000u);
}

struct BadInput {
  std::string input;
  std::string error;
};

std::ostream& operator<<(std::ostream& os, const BadInput& c) {
  return os << testing::PrintToString(c.input);
}

class BadLines : public testing::TestWithParam<BadInput> {};

// Both parts must stop with the same text, so neither may answer from the good lines before the
// bad one.
TEST_P(BadLines, StopWithTheConversionError) {
  EXPECT_EQ(stopText([&] { day22::Part1(GetParam().input); }), GetParam().error);
  EXPECT_EQ(stopText([&] { day22::Part2(GetParam().input); }), GetParam().error);
}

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
                    BadInput{"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n+\n-",
                             R"(ParseInt: parsing "+": invalid syntax)"},
                    BadInput{"0x10", R"(ParseInt: parsing "0x10": invalid syntax)"},
                    BadInput{"9223372036854775808",
                             R"(ParseInt: parsing "9223372036854775808": value out of range)"},
                    BadInput{"1\n-9223372036854775809",
                             R"(ParseInt: parsing "-9223372036854775809": value out of range)"}));

}  // namespace
