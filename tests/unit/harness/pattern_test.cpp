// Patterns that select checks: matching, large patterns and the limits.
#include "harness/parse/pattern.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using harness::Pattern;

// Each test walks a table of cases, compiles the case's pattern once with Pattern::Compile and
// looks at the result's `err` before it uses anything else. Where the pattern must compile,
// Matches is then asked about names; where it must not, the exact error text is compared. `repeat`
// builds the patterns and names that are too long to write out, and scoped traces carry only their
// first characters.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

struct Matched {
  std::string pattern, name;
  bool matches;
};

TEST(Pattern, MatchesAnywhereInTheName) {
  // The `(a*)*b` pair has nested repetition over 10,000 letters, on which a backtracking matcher
  // would take exponential time when the final `b` is missing.
  const std::vector<Matched> cases{
      {"Part2", "TestPart2", true},
      {"Part2", "TestPart1", false},
      {"", "TestPart1", true},
      {"^Part", "TestPart1", false},
      {"^Test", "TestPart1", true},
      {"1$", "TestPart1", true},
      {"Part1|Part2", "TestPart2", true},
      {"(?i)part2", "TestPart2", true},
      {"(a*)*b", repeat("a", 10'000), false},
      {"(a*)*b", repeat("a", 10'000) + "b", true},
  };
  for (const Matched& c : cases) {
    SCOPED_TRACE(c.pattern.substr(0, 20) + " on " + c.name.substr(0, 20));
    const utils::Result<Pattern> compiled = Pattern::Compile(c.pattern);
    ASSERT_FALSE(compiled.err) << compiled.err->text;
    EXPECT_EQ(compiled.value.Matches(c.name), c.matches);
  }
}

struct Names {
  std::string pattern;
  std::vector<std::pair<std::string, bool>> names;  // and whether each matches
};

// What a user may write: any one item at RE2's largest count, the largest classes
// included, and patterns of 100,000 characters. Each compiles once: the large ones
// take a second or so.
TEST(Pattern, CompilesLargeRepetitionsAndLongPatterns) {
  const std::string letters(1000, 'x'), accented = repeat("\u00e9", 1000);
  // The accented letter is two bytes in UTF-8, so these counts are of characters, not bytes.
  // `letters.substr(1)` is 999 long, one short of a match. The alternation has 19,999 * 5 + 5 =
  // 100,000 characters, and the nested empty groups match any name.
  const std::vector<Names> cases{
      {R"(\pL{1000})", {{letters, true}, {accented, true}, {letters.substr(1), false}}},
      {R"(^[\pL\pM\pN\pP\pS]{1000}$)", {{accented, true}, {accented + " ", false}}},
      {R"(.{1000})", {{letters, true}, {letters.substr(1), false}}},
      {repeat("a", 100'000), {{"TestPart1", false}}},
      {repeat("(", 50'000) + repeat(")", 50'000), {{"TestPart1", true}}},
      {repeat("Test|", 19'999) + "Part2", {{"TestPart1", true}}},
      {repeat("[Tt]", 20'000), {{"TestPart1", false}}},
  };
  for (const Names& c : cases) {
    SCOPED_TRACE(c.pattern.substr(0, 30));
    const utils::Result<Pattern> compiled = Pattern::Compile(c.pattern);
    ASSERT_FALSE(compiled.err) << compiled.err->text;
    for (const auto& [name, matches] : c.names) {
      SCOPED_TRACE(name.substr(0, 20));
      EXPECT_EQ(compiled.value.Matches(name), matches);
    }
  }
}

struct Refused {
  std::string pattern;
  std::string_view error;
};

TEST(Pattern, RefusesPastTheLimitsWithTheReason) {
  // Nested counts multiply: 100 * 11 = 1,100 passes 1,000, though neither count does alone. One
  // `\pL{1000}` compiles in the test above; four in a row exceed the size limit instead.
  const std::vector<Refused> cases{
      {"(", "missing ): ("},
      {"a{1001}", "invalid repetition size: {1001}"},
      {"(a{100}){11}", "invalid repetition size: {11}"},
      {repeat(R"(\pL{1000})", 4), "pattern too large - compile failed"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.pattern.substr(0, 30));
    const utils::Result<Pattern> compiled = Pattern::Compile(c.pattern);
    ASSERT_TRUE(compiled.err);
    EXPECT_EQ(compiled.err->text, c.error);
  }
}

}  // namespace
