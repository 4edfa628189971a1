// What a check uses: decorated logs, the equality assertion's report and its diff.
#include "harness/check/check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "diff_check.hpp"
#include "harness/check/diff.hpp"
#include "harness/check/equal.hpp"
#include "harness/check/fail_now.hpp"

namespace {

// By default a report's first line names the file without its directories, while its trace line
// keeps the whole name.
constexpr std::string_view kBaseName = "check_test.cpp";

struct Decorated {
  std::string_view text;
  std::string_view want;
};

// The first line follows the location and each later one is indented by eight spaces. One final
// newline is absorbed, so "a\nb\n" gives the same as "a\nb", but "a\n\n" still shows one blank
// line.
TEST(Decorate, IndentsEveryLineUnderTheLocation) {
  const std::vector<Decorated> cases{
      {"boom", "    a.cpp:7: boom\n"},
      {"", "    a.cpp:7: \n"},
      {"\n", "    a.cpp:7: \n"},
      {"a\nb", "    a.cpp:7: a\n        b\n"},
      {"a\nb\n", "    a.cpp:7: a\n        b\n"},
      {"a\n\nb", "    a.cpp:7: a\n        \n        b\n"},
      {"a\n\n", "    a.cpp:7: a\n        \n"},
      {"\nx", "    a.cpp:7: \n        x\n"},
      {" x\t\n  y", "    a.cpp:7:  x\t\n          y\n"},
  };
  for (const Decorated& c : cases) {
    // Printed as a quoted string, so newlines in the text show as escapes and the trace stays on
    // one line.
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(harness::Decorate(c.text, "a.cpp", 7), c.want);
  }
  // The path is written as given: cutting it to the base name is not done at this level.
  EXPECT_EQ(harness::Decorate("x", "/src/day22/checks.cpp", 1234),
            "    /src/day22/checks.cpp:1234: x\n");
}

struct Diffed {
  std::string_view what;
  std::vector<std::string_view> from, to;
  std::size_t context;
  std::string_view want;  // after the "--- Expected\n+++ Actual\n" head; empty for no diff
};

// The exact text of small diffs, including the header forms: a count of 1 is left out, and an
// empty side is written "0,0".
TEST(UnifiedDiff, HunksOfChangesWithTheirContext) {
  // Two changes share a hunk when the kept lines between them number at most twice the context.
  // With context 1, two kept lines merge the hunks; of three, one trails the first hunk, one leads
  // the second and the middle one is left out.
  const std::vector<Diffed> cases{
      {"equal", {"a", "b"}, {"a", "b"}, 1, ""},
      {"both empty", {}, {}, 1, ""},
      {"one changed line",
       {"a", "b", "c", "d", "e"},
       {"a", "b", "X", "d", "e"},
       1,
       "@@ -2,3 +2,3 @@\n b\n-c\n+X\n d\n"},
      {"a single line replaced", {"a"}, {"b"}, 1, "@@ -1 +1 @@\n-a\n+b\n"},
      {"two lines replaced",
       {"a", "b", "c", "d"},
       {"a", "X", "Y", "d"},
       1,
       "@@ -1,4 +1,4 @@\n a\n-b\n-c\n+X\n+Y\n d\n"},
      {"insert at start", {"a", "b", "c"}, {"X", "a", "b", "c"}, 1, "@@ -1 +1,2 @@\n+X\n a\n"},
      {"delete at start", {"a", "b", "c"}, {"b", "c"}, 1, "@@ -1,2 +1 @@\n-a\n b\n"},
      {"insert at end", {"a", "b", "c"}, {"a", "b", "c", "X"}, 1, "@@ -3 +3,2 @@\n c\n+X\n"},
      {"delete at end", {"a", "b", "c"}, {"a", "b"}, 1, "@@ -2,2 +2 @@\n b\n-c\n"},
      {"insert in the middle",
       {"a", "b", "c", "d"},
       {"a", "b", "X", "c", "d"},
       1,
       "@@ -2,2 +2,3 @@\n b\n+X\n c\n"},
      {"far apart",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
       {"1", "x", "3", "4", "5", "6", "7", "y", "9"},
       1,
       "@@ -1,3 +1,3 @@\n 1\n-2\n+x\n 3\n@@ -7,3 +7,3 @@\n 7\n-8\n+y\n 9\n"},
      {"three unchanged apart",
       {"1", "2", "3", "4", "5", "6", "7"},
       {"1", "x", "3", "4", "5", "y", "7"},
       1,
       "@@ -1,3 +1,3 @@\n 1\n-2\n+x\n 3\n@@ -5,3 +5,3 @@\n 5\n-6\n+y\n 7\n"},
      {"two unchanged apart merge",
       {"1", "2", "3", "4", "5", "6"},
       {"1", "x", "3", "4", "y", "6"},
       1,
       "@@ -1,6 +1,6 @@\n 1\n-2\n+x\n 3\n 4\n-5\n+y\n 6\n"},
      {"wider context",
       {"1", "2", "3", "4", "5", "6", "7"},
       {"1", "2", "3", "x", "5", "6", "7"},
       2,
       "@@ -2,5 +2,5 @@\n 2\n 3\n-4\n+x\n 5\n 6\n"},
      {"from empty", {}, {"a", "b"}, 1, "@@ -0,0 +1,2 @@\n+a\n+b\n"},
      {"to empty", {"a", "b"}, {}, 1, "@@ -1,2 +0,0 @@\n-a\n-b\n"},
  };
  for (const Diffed& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string got = harness::UnifiedDiff(c.from, c.to, "Expected", "Actual", c.context);
    // Equal texts must give nothing at all, not even the two name lines.
    EXPECT_EQ(got, c.want.empty() ? "" : "--- Expected\n+++ Actual\n" + std::string(c.want));
  }
}

// Pairs of texts made to share many lines: lines drawn from a few letters, or a
// text and a copy with lines removed, added and changed. A fixed seed, so a failure
// comes back the same; raw generator output, so every library draws the same.
struct TextPair {
  std::vector<std::string> from, to;
};

// Even positions get two independent texts and odd ones an edited copy. The generator is seeded
// anew in each call, so a smaller count gives the first pairs of a larger one.
std::vector<TextPair> textPairs(std::size_t count) {
  std::mt19937 random(20240611);
  // Gives 0 to below - 1, so `below` must not be 0.
  const auto draw = [&](std::uint32_t below) { return random() % below; };
  std::vector<TextPair> pairs;
  for (std::size_t i = 0; i < count; ++i) {
    TextPair pair;
    // One to four letters: the fewer there are, the more lines repeat and the more equally short
    // scripts exist to choose among.
    const std::uint32_t letters = 1 + draw(4);
    // The length, 0 to 29, is drawn once, before the loop; an empty text is possible.
    for (std::uint32_t n = draw(30); n > 0; --n) {
      pair.from.push_back(std::string(1, static_cast<char>('a' + draw(letters))));
    }
    if (i % 2 == 0) {
      for (std::uint32_t n = draw(30); n > 0; --n) {
        pair.to.push_back(std::string(1, static_cast<char>('a' + draw(letters))));
      }
    } else {
      for (const std::string& line : pair.from) {
        // Of the eight draws, one removes the line, one adds a line before it, one changes it and
        // the other five keep it.
        switch (draw(8)) {
          case 0:
            break;  // removed
          case 1:
            pair.to.push_back("new");
            pair.to.push_back(line);
            break;
          case 2:
            // The added quote makes a line that no plain letter line equals, so it counts as a
            // change.
            pair.to.push_back(line + "'");
            break;
          default:
            pair.to.push_back(line);
        }
      }
    }
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

// The views point into the strings of `lines`, which must outlive them and stay unmodified while
// they are in use.
std::vector<std::string_view> views(const std::vector<std::string>& lines) {
  return {lines.begin(), lines.end()};
}

// The diff checked as a reader applies it: well formed, and turning `from` into `to`.
void expectDiffApplies(const std::vector<std::string_view>& from,
                       const std::vector<std::string_view>& to, std::size_t context) {
  const std::string diff = harness::UnifiedDiff(from, to, "Expected", "Actual", context);
  // The context has to be the one the diff was written with, because the reader also checks how
  // many kept lines surround the changes.
  const testing_support::Applied applied = testing_support::ApplyDiff(from, diff, context);
  EXPECT_EQ(applied.fault, "") << diff;
  EXPECT_EQ(applied.lines, to) << diff;
  // An empty diff is applied as "no change", so this pins both directions: equal texts give no
  // diff, and differing texts give one.
  EXPECT_EQ(diff.empty(), from == to);
}

// Compares the scripts themselves and not just their lengths, so the choice among equally short
// scripts is fixed too. The assertion ends the test at the first mismatch instead of reporting
// thousands.
TEST(UnifiedDiff, TakesTheScriptOfTheWholeFrontierSearch) {
  for (const TextPair& pair : textPairs(3000)) {
    const std::vector<std::string_view> from = views(pair.from), to = views(pair.to);
    SCOPED_TRACE(testing::PrintToString(pair.from) + " to " + testing::PrintToString(pair.to));
    ASSERT_EQ(harness::EditScript(from, to), testing_support::WholeFrontierScript(from, to));
  }
}

TEST(UnifiedDiff, AppliedToExpectedGivesActual) {
  const std::vector<TextPair> pairs = textPairs(1000);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const std::vector<std::string_view> from = views(pairs[i].from), to = views(pairs[i].to);
    SCOPED_TRACE(testing::PrintToString(pairs[i].from) + " to " +
                 testing::PrintToString(pairs[i].to));
    // The context runs through 0, 1, 2 and 3. Since the kinds of pair alternate, independent texts
    // get 0 and 2 and edited copies get 1 and 3.
    expectDiffApplies(from, to, i % 4);
  }
}

// A script as runs of one operation, such as "2 ' ', 19999 '-'", to keep failures short.
std::string runs(std::string_view script) {
  std::string out;
  for (std::size_t i = 0; i < script.size();) {
    // The search finds nothing after the last run and returns npos, which min turns into the
    // script's size. The end is past i each time, so the loop moves on.
    const std::size_t end = std::min(script.find_first_not_of(script[i], i), script.size());
    out += (out.empty() ? "" : ", ") + std::to_string(end - i) + " '" + script[i] + "'";
    i = end;
  }
  return out;
}

// Lines "<prefix><i>" for i from 0 to n - 1: no two alike, none shared between prefixes.
std::vector<std::string> numbered(std::string_view prefix, std::size_t n) {
  std::vector<std::string> lines;
  lines.reserve(n);
  for (std::size_t i = 0; i < n; ++i) lines.push_back(std::string(prefix) + std::to_string(i));
  return lines;
}

// Long texts with a few changes still get the shortest script: one line removed and
// one added for each changed line.
TEST(UnifiedDiff, LongTextsWithFewChangesGetTheShortestDiff) {
  const std::vector<std::string> from = numbered("line ", 200'000);
  std::vector<std::string> to = from;
  for (std::size_t i = 7; i < to.size(); i += 4001) to[i] = "changed " + std::to_string(i);
  const std::string script = harness::EditScript(views(from), views(to));
  // No changed line occurs in `from`, so each costs one removal and one addition: 100 edits in
  // 200,000 lines.
  EXPECT_EQ(std::ranges::count(script, '-'), 50) << runs(script);
  EXPECT_EQ(std::ranges::count(script, '+'), 50) << runs(script);
  expectDiffApplies(views(from), views(to), 1);
}

// Past the search's budget the diff is coarser but still correct: the lines both
// texts begin and end with are kept, the rest removed and added.
TEST(UnifiedDiff, LargeTextsThatDifferThroughoutGetACoarseButCorrectDiff) {
  // With every second line alike, a shortest script would remove 10,000 lines and add 10,000. The
  // coarse one expected below does 19,999 of each.
  std::vector<std::string> from = numbered("old ", 20'000), to = numbered("new ", 20'000);
  for (std::size_t i = 0; i < from.size(); i += 2) to[i] = from[i];  // every other line alike
  from.push_back("tail");
  to.push_back("tail");
  // Kept: "old 0", alike at the start, and "tail"; "old 19999" and "new 19999" differ.
  EXPECT_EQ(runs(harness::EditScript(views(from), views(to))),
            "1 ' ', 19999 '-', 19999 '+', 1 ' '");
  // The coarse script still has to give a well-formed diff that turns one text into the other.
  expectDiffApplies(views(from), views(to), 1);
}

// What a check's run of the assertion leaves on its handle.
struct Outcome {
  bool failed = false;
  bool endedAtOnce = false;  // fail now ended the check before the line after the call
  std::string held;
};

// Runs `check` on a fresh handle and gathers what it left. Just the fail-now signal is caught;
// another exception passes through to the test.
Outcome runCheck(const std::function<void(harness::T&)>& check,
                 harness::LogSettings settings = {}) {
  // The name shows up in the "Test:" line of the expected reports.
  harness::T t("TestX", settings);
  Outcome outcome;
  try {
    check(t);
  } catch (const harness::FailNowSignal&) {
    outcome.endedAtOnce = true;
  }
  // Read after the try block, so the state is gathered whether the check returned or was ended by
  // the signal.
  outcome.failed = t.Failed();
  outcome.held = t.HeldOutput();
  return outcome;
}

// The decorated report for a mismatch at `where`, from the lines of its error text.
std::string report(const std::source_location& where, const std::vector<std::string>& error,
                   std::optional<std::string_view> message = std::nullopt) {
  // `where` is taken one line above the assertion call, so the two must stay on neighbouring lines
  // in the tests.
  const std::string line = std::to_string(where.line() + 1);
  std::string out = "    " + std::string(kBaseName) + ":" + line + ": \n";
  out += "        \tError Trace:\t" + std::string(where.file_name()) + ":" + line + "\n";
  for (std::size_t i = 0; i < error.size(); ++i) {
    // The label stands before the first line; later lines get blanks of the same width, so the
    // text stays aligned.
    out += (i == 0 ? "        \tError:      \t" : "        \t            \t") + error[i] + "\n";
  }
  out += "        \tTest:       \tTestX\n";
  // The message goes in as it is, so a caller expecting several lines must include the indent of
  // the later ones.
  if (message) out += "        \tMessages:   \t" + std::string(*message) + "\n";
  return out;
}

// The checks below note their location on the line just before the assertion call,
// so the report should name the line after it.
TEST(Equal, MismatchOfIntegersGivesTheSixReportLines) {
  // Filled in inside the check and read after it, because the line is known only where the
  // assertion is called.
  std::source_location where;
  bool after = false;
  const Outcome got = runCheck([&](harness::T& t) {
    where = std::source_location::current();
    harness::Equal(t, std::int64_t{46}, std::int64_t{51});
    after = true;
  });
  EXPECT_TRUE(got.failed);
  EXPECT_TRUE(got.endedAtOnce);
  // The flag is set after the call, so it stays false only if the failed assertion left the check
  // at once.
  EXPECT_FALSE(after);
  const std::string line = std::to_string(where.line() + 1);
  // Spelled out in full instead of through report(), so the layout that helper builds is itself
  // held to a literal text.
  EXPECT_EQ(got.held, "    check_test.cpp:" + line + ": \n" + "        \tError Trace:\t" +
                          where.file_name() + ":" + line + "\n" +
                          "        \tError:      \tNot equal: \n"
                          "        \t            \texpected: 46\n"
                          "        \t            \tactual  : 51\n"
                          "        \tTest:       \tTestX\n");
}

// Covers signed, unsigned and plain int values, a text and a list, with and without a message: a
// message given to a passing check must not be written either.
TEST(Equal, EqualValuesLeaveTheCheckPassed) {
  const std::vector<std::function<void(harness::T&)>> checks{
      [](harness::T& t) { harness::Equal(t, std::int64_t{46}, std::int64_t{46}); },
      [](harness::T& t) { harness::Equal(t, std::int64_t{-5}, std::int64_t{-5}, "note"); },
      [](harness::T& t) { harness::Equal(t, 7, 7); },
      [](harness::T& t) { harness::Equal(t, UINT64_MAX, UINT64_MAX); },
      [](harness::T& t) { harness::Equal(t, std::string("a\nb"), std::string("a\nb")); },
      [](harness::T& t) {
        harness::Equal(t, std::vector<std::int64_t>{1, 2}, std::vector<std::int64_t>{1, 2});
      },
  };
  for (std::size_t i = 0; i < checks.size(); ++i) {
    SCOPED_TRACE(i);
    const Outcome got = runCheck(checks[i]);
    EXPECT_FALSE(got.failed);
    EXPECT_FALSE(got.endedAtOnce);
    EXPECT_EQ(got.held, "");
  }
}

TEST(Equal, FullPathNamesTheWholeFileName) {
  std::source_location where;
  const Outcome got = runCheck(
      [&](harness::T& t) {
        where = std::source_location::current();
        harness::Equal(t, std::int64_t{1}, std::int64_t{2});
      },
      {.fullPath = true});
  // With default settings this line would begin with the bare file name; the full path setting
  // puts the whole name there.
  const std::string first =
      std::string("    ") + where.file_name() + ":" + std::to_string(where.line() + 1) + ": \n";
  ASSERT_NE(std::string_view(where.file_name()), kBaseName);  // else the case shows nothing
  EXPECT_TRUE(got.held.starts_with(first)) << got.held;
}

struct Written {
  std::function<void(harness::T&)> check;
  std::string_view expected, actual;
};

// The extremes show that the full range of both signed and unsigned 64-bit values is written
// without wrapping.
TEST(Equal, WritesIntegersInDecimal) {
  const std::vector<Written> cases{
      {[](harness::T& t) { harness::Equal(t, std::int64_t{-5}, std::int64_t{7}); }, "-5", "7"},
      {[](harness::T& t) { harness::Equal(t, std::int64_t{0}, std::int64_t{-51}); }, "0", "-51"},
      {[](harness::T& t) { harness::Equal(t, INT64_MIN, INT64_MAX); }, "-9223372036854775808",
       "9223372036854775807"},
      {[](harness::T& t) { harness::Equal(t, -3, 3); }, "-3", "3"},
      {[](harness::T& t) { harness::Equal(t, UINT64_MAX, std::uint64_t{0}); },
       "18446744073709551615", "0"},
  };
  for (const Written& c : cases) {
    SCOPED_TRACE(c.expected);
    const Outcome got = runCheck(c.check);
    EXPECT_TRUE(got.failed);
    // The fragment runs from the expected value to the "Test:" label, so nothing, such as a diff,
    // can stand between the actual value and the test's name.
    const std::string lines = "\t            \texpected: " + std::string(c.expected) +
                              "\n        \t            \tactual  : " + std::string(c.actual) +
                              "\n        \tTest:";
    EXPECT_NE(got.held.find(lines), std::string::npos) << got.held;
    EXPECT_EQ(got.held.find("Diff:"), std::string::npos);
  }
}

TEST(Equal, TextsGetADiffSection) {
  std::source_location where;
  const Outcome got = runCheck([&](harness::T& t) {
    where = std::source_location::current();
    harness::Equal(t, std::string("a\nb\nc"), std::string("a\nX\nc"));
  });
  EXPECT_TRUE(got.failed);
  // The values are quoted with their newlines escaped, hence the raw strings, while the diff below
  // shows them as real lines with one line of context.
  EXPECT_EQ(got.held, report(where, {"Not equal: ", R"(expected: "a\nb\nc")",
                                     R"(actual  : "a\nX\nc")", "", "Diff:", "--- Expected",
                                     "+++ Actual", "@@ -1,3 +1,3 @@", " a", "-b", "+X", " c"}));
}

// "a\n" splits into "a" and an empty last line, so the sides count two lines and one. The removed
// line is empty, which leaves a lone "-".
TEST(Equal, TextsThatDifferInAFinalNewlineStillGetADiff) {
  std::source_location where;
  const Outcome got = runCheck([&](harness::T& t) {
    where = std::source_location::current();
    harness::Equal(t, std::string("a\n"), std::string("a"));
  });
  EXPECT_EQ(got.held,
            report(where, {"Not equal: ", R"(expected: "a\n")", R"(actual  : "a")", "",
                           "Diff:", "--- Expected", "+++ Actual", "@@ -1,2 +1 @@", " a", "-"}));
}

TEST(Equal, ListsGetADiffOfTheirElements) {
  std::source_location where;
  const Outcome got = runCheck([&](harness::T& t) {
    where = std::source_location::current();
    harness::Equal(t, std::vector<std::int64_t>{1, 2, 3, 4, 5},
                   std::vector<std::int64_t>{1, 2, -3, 4, 5});
  });
  EXPECT_TRUE(got.failed);
  // Each element is a line of its own in the diff. In "+-3" the plus marks the added line and the
  // minus belongs to the number.
  EXPECT_EQ(got.held, report(where, {"Not equal: ", "expected: [1 2 3 4 5]",
                                     "actual  : [1 2 -3 4 5]", "", "Diff:", "--- Expected",
                                     "+++ Actual", "@@ -2,3 +2,3 @@", " 2", "-3", "+-3", " 4"}));
}

TEST(Equal, AMessageAddsItsEntry) {
  std::source_location where;
  const Outcome got = runCheck([&](harness::T& t) {
    where = std::source_location::current();
    harness::Equal(t, std::int64_t{46}, std::int64_t{51}, "row 3\nof the sample");
  });
  EXPECT_TRUE(got.failed);
  EXPECT_TRUE(got.endedAtOnce);
  // The message's second line is expected under the first, behind the blank label column, and the
  // entry comes after the test's name.
  EXPECT_EQ(got.held, report(where, {"Not equal: ", "expected: 46", "actual  : 51"},
                             "row 3\n        \t            \tof the sample"));
}

}  // namespace
