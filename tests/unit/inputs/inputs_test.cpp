// The text-to-grid conversion and its splitting rules.
#include "utils/inputs/inputs.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "stop_text.hpp"
#include "utils/stop.hpp"

namespace {

using testing_support::stopText;

using Cells = std::vector<std::vector<std::string>>;

// The grid's cells, row by row, as read through its rows.
Cells cellsOf(const grid2d::Grid<std::string>& grid) {
  Cells cells;
  // A grid of width 0 still gives one empty vector per row, so the empty text's grid of height 1
  // compares equal to `{{}}` and not to an empty list.
  for (const auto row : grid.Matrix()) cells.emplace_back(row.begin(), row.end());
  return cells;
}

// Records each piece that the conversion sees, and whether it is a view into the input.
struct RecordingConv {
  // Must view the same storage that is handed to the conversion, since pieces are compared with it
  // by address.
  std::string_view input;
  // Held by pointer, like `allViews`, so that a copy of this converter still reports to the test's
  // own variables.
  std::vector<std::string>* seen;
  bool* allViews;

  std::string operator()(std::string_view piece) const {
    seen->emplace_back(piece);
    // The end may equal the input's end, so an empty piece after a final separator counts as
    // inside.
    const bool inside =
        piece.data() >= input.data() && piece.data() + piece.size() <= input.data() + input.size();
    // Only ever cleared, so one copied piece fails the whole conversion whatever comes after it.
    if (!inside) *allViews = false;
    return std::string(piece);
  }
};

struct Splitting {
  std::string text;
  std::string sep;
  std::vector<std::string> pieces;
};

// GoogleTest prints a failing parameter through this operator. PrintToString escapes control
// characters and quotes the text, so an empty separator stays visible.
std::ostream& operator<<(std::ostream& os, const Splitting& c) {
  return os << testing::PrintToString(c.text) << " at " << testing::PrintToString(c.sep);
}

class SplitCases : public testing::TestWithParam<Splitting> {};

TEST_P(SplitCases, GivesThePiecesAsViews) {
  // A reference to the parameter itself: the pieces are views into its `text`, and the address
  // checks below need that same storage.
  const Splitting& c = GetParam();
  const std::vector<std::string_view> pieces = inputs::Split(c.text, c.sep);
  EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces);
  for (const std::string_view piece : pieces) {
    // Equal contents would not show a copy, so the addresses are checked too. For `,a,,b,` the
    // last piece is empty and starts at offset 6, the end of the text, which is allowed.
    EXPECT_GE(piece.data(), c.text.data());
    EXPECT_LE(piece.data() + piece.size(), c.text.data() + c.text.size());
  }
}

// A text with n separators gives n + 1 pieces, empty ones included: `,a,,b,` has four commas and
// five pieces. So the empty text gives one empty piece, and a separator longer than the text
// leaves it whole.
INSTANTIATE_TEST_SUITE_P(
    NonEmptySeparator, SplitCases,
    testing::Values(Splitting{"a,b,c", ",", {"a", "b", "c"}},
                    Splitting{",a,,b,", ",", {"", "a", "", "b", ""}},
                    Splitting{"abc", ",", {"abc"}}, Splitting{"", ",", {""}},
                    Splitting{",", ",", {"", ""}},
                    Splitting{"a--b----c", "--", {"a", "b", "", "c"}},
                    // Occurrences are found left to right and never overlap.
                    Splitting{"aaa", "aa", {"", "a"}}, Splitting{"a", "abc", {"a"}},
                    Splitting{" a\t\r\nb ", "\n", {" a\t\r", "b "}},
                    Splitting{"\xc3\xa9x\xc3\xa9", "x", {"\xc3\xa9", "\xc3\xa9"}}));

// With no separator the text falls into UTF-8 characters, here of one to four bytes, and a byte
// that starts no valid character is a piece of its own. The empty text gives no pieces at all,
// unlike above. Literals such as `"\xff" "a"` are written in two parts because a hex escape would
// take the `a` as another digit. The text with a zero byte needs its length given, or it would end
// there.
INSTANTIATE_TEST_SUITE_P(
    EmptySeparator, SplitCases,
    testing::Values(Splitting{"", "", {}}, Splitting{"abc", "", {"a", "b", "c"}},
                    Splitting{" \r\n", "", {" ", "\r", "\n"}},
                    Splitting{"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80x",
                              "",
                              {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "x"}},
                    Splitting{"\xff"
                              "a",
                              "",
                              {"\xff", "a"}},
                    // A cut-off sequence is one piece per byte.
                    Splitting{"a\xe2\x82", "", {"a", "\xe2", "\x82"}},
                    Splitting{"\xf0\x9f\x98"
                              "b",
                              "",
                              {"\xf0", "\x9f", "\x98", "b"}},
                    Splitting{"\x80\xbf", "", {"\x80", "\xbf"}},
                    // Overlong forms and surrogates are not characters.
                    Splitting{"\xc0\xaf", "", {"\xc0", "\xaf"}},
                    Splitting{"\xf0\x80\x80\x80", "", {"\xf0", "\x80", "\x80", "\x80"}},
                    Splitting{"\xed\xa0\x80", "", {"\xed", "\xa0", "\x80"}},
                    Splitting{std::string("a\0b", 3), "", {"a", std::string(1, '\0'), "b"}}));

// One text with its two separators and the grid expected of it. `cells` lists every cell, so
// places that no piece fills appear as `_`, the `empty` value that the test passes.
struct Conversion {
  std::string name;
  std::string input;
  std::string rowSep;
  std::string colSep;
  std::int64_t width;
  std::int64_t height;
  Cells cells;
};

std::ostream& operator<<(std::ostream& os, const Conversion& c) { return os << c.name; }

class ToGrid2DCases : public testing::TestWithParam<Conversion> {};

TEST_P(ToGrid2DCases, FillsTheGrid) {
  const Conversion& c = GetParam();
  std::vector<std::string> seen;
  bool allViews = true;
  // The converter gets the same `c.input` as the conversion, which makes its address check
  // meaningful.
  const auto grid = inputs::ToGrid2D(c.input, c.rowSep, c.colSep, std::string("_"),
                                     RecordingConv{c.input, &seen, &allViews});
  EXPECT_EQ(grid->SizeX(), c.width);
  EXPECT_EQ(grid->SizeY(), c.height);
  EXPECT_EQ(cellsOf(*grid), c.cells);
  EXPECT_TRUE(allViews) << "conv saw a copy of the input";
}

// Since the width counts the first line's bytes, separators add columns: `1,2,3` is 5 wide with
// three pieces, leaving two cells `_`, and `4,5` leaves three. A final newline starts one more
// row, all `_` when colSep is empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToGrid2DCases,
    testing::Values(
        Conversion{"square", "ab\ncd", "\n", "", 2, 2, {{"a", "b"}, {"c", "d"}}},
        Conversion{"shortLastLine", "abc\nab", "\n", "", 3, 2, {{"a", "b", "c"}, {"a", "b", "_"}}},
        Conversion{
            "finalNewline", "ab\ncd\n", "\n", "", 2, 3, {{"a", "b"}, {"c", "d"}, {"_", "_"}}},
        Conversion{"emptyText", "", "\n", "", 0, 1, {{}}},
        Conversion{
            "carriageReturns", "ab\r\ncd\r", "\n", "", 3, 2, {{"a", "b", "\r"}, {"c", "d", "\r"}}},
        // The width is the first line's length in bytes, not its characters.
        Conversion{"multiByteFirstLine",
                   "\xc3\xa9"
                   "a\n\xe2\x82\xac\xf0\x9f\x98\x80z",
                   "\n",
                   "",
                   3,
                   2,
                   {{"\xc3\xa9", "a", "_"}, {"\xe2\x82\xac", "\xf0\x9f\x98\x80", "z"}}},
        Conversion{"charactersAsRows", "abc", "", "", 1, 3, {{"a"}, {"b"}, {"c"}}},
        Conversion{"commas",
                   "1,2,3\n4,5",
                   "\n",
                   ",",
                   5,
                   2,
                   {{"1", "2", "3", "_", "_"}, {"4", "5", "_", "_", "_"}}},
        Conversion{"adjacentSeparators",
                   "a,,b\n,,",
                   "\n",
                   ",",
                   4,
                   2,
                   {{"a", "", "b", "_"}, {"", "", "", "_"}}},
        // With a non-empty colSep even an empty line has one piece, the empty text.
        Conversion{"emptyLineWithColSep", "ab\n", "\n", ",", 2, 2, {{"ab", "_"}, {"", "_"}}},
        Conversion{"longRowSep", "ab::c", "::", "", 2, 2, {{"a", "b"}, {"c", "_"}}}));

TEST(ToGrid2D, EmptyTextRendersAsOneNewline) {
  // `at(0)` would throw on an empty piece, but none comes: the empty text is one line, and an
  // empty colSep splits that line into no pieces.
  const auto grid = inputs::ToGrid2D(std::string_view(), "\n", "", 'x',
                                     [](std::string_view piece) { return piece.at(0); });
  EXPECT_EQ(grid->StringWithFormatter(
                [](char c, std::int64_t, std::int64_t) { return std::string(1, c); }),
            "\n");
}

struct Refusal {
  std::string name;
  std::string input;
  std::string rowSep;
  std::string colSep;
  std::string stop;
  std::vector<std::string> converted;  // the pieces conv saw, in order
};

std::ostream& operator<<(std::ostream& os, const Refusal& c) { return os << c.name; }

class ToGrid2DStops : public testing::TestWithParam<Refusal> {};

// The order shows where the bounds check acts: a piece is converted first and refused when its
// cell is to be set, so the offending piece is the last one seen.
TEST_P(ToGrid2DStops, StopsAfterConvertingTheOffendingPiece) {
  const Refusal& c = GetParam();
  // Lives outside the lambda so that what was recorded survives the stop.
  std::vector<std::string> seen;
  bool allViews = true;
  EXPECT_EQ(stopText([&] {
              inputs::ToGrid2D(c.input, c.rowSep, c.colSep, std::string("_"),
                               RecordingConv{c.input, &seen, &allViews});
            }),
            c.stop);
  EXPECT_EQ(seen, c.converted);
}

// In `longerLaterLine` the width is 2, so `c` at x = 2 is converted and then refused. An empty
// first line gives width 0, yet a non-empty colSep still finds one empty piece in it, which has no
// cell even at x = 0; later lines are not reached.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToGrid2DStops,
    testing::Values(
        Refusal{"longerLaterLine", "ab\nabc", "\n", "", "invalid x", {"a", "b", "a", "b", "c"}},
        Refusal{"emptyFirstLineWithColSep", "\nab", "\n", ",", "invalid x", {""}},
        Refusal{"emptyFirstLineMoreRows", "\n\n", "\n", ",", "invalid x", {""}},
        // No lines at all: there is no first line to take the width from.
        Refusal{"noLines", "", "", "", "index out of range: index 0, length 0", {}}));

TEST(ToGrid2D, NoLinesStopsBeforeAnyGridIsMade) {
  // Making a grid copies `empty` into it, so with no grid made the only copy is the
  // by-value argument itself.
  struct Counted {
    int* copies;
    explicit Counted(int* c) : copies(c) {}
    // Copy construction alone adds to the count, through a pointer that all copies share; a move
    // carries the pointer and counts nothing.
    Counted(const Counted& other) : copies(other.copies) { ++*copies; }
    Counted(Counted&&) = default;
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) = default;
  };
  int copies = 0;
  const Counted empty(&copies);
  bool converted = false;
  EXPECT_EQ(stopText([&] {
              // Both the text and rowSep must be empty here: with "\n" as rowSep the empty text
              // would be one line, and a grid would be made.
              inputs::ToGrid2D(std::string_view(), "", "", empty, [&](std::string_view) {
                converted = true;
                return Counted(&copies);
              });
            }),
            "index out of range: index 0, length 0");
  // A bound and not an exact count, so that taking `empty` without a copy would pass too.
  EXPECT_LE(copies, 1);
  EXPECT_FALSE(converted);
}

// A stop raised by the converter must come out with its own text, and no later piece may be
// converted: `d` follows `c` in the same row and is absent from `seen`.
TEST(ToGrid2D, AStopInConvEndsTheConversion) {
  std::vector<std::string> seen;
  EXPECT_EQ(stopText([&] {
              inputs::ToGrid2D(std::string_view("ab\ncd"), "\n", "", 0,
                               [&](std::string_view piece) {
                                 seen.emplace_back(piece);
                                 if (piece == "c") utils::Panic(std::string("bad cell"));
                                 return 1;
                               });
            }),
            "bad cell");
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
