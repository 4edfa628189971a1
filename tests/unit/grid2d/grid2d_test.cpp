// The two-dimensional grid: making, writing, reading through rows and rendering.
#include "utils/grid2d/grid2d.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "stop_text.hpp"
#include "utils/stop.hpp"

namespace {

// Grids made by `NewGrid` are written and read here through `Set`, `Get`, the rows of `Matrix` and
// `StringWithFormatter`, and the tests hold these to one set of cells. Coordinates go x first in
// calls but row first in `Matrix()[y][x]`. Tables of cases cover sizes without cells, sizes that
// cannot be made and coordinates outside the grid; there `stopText` runs the call in a lambda and
// gives the text it stopped with, to compare. Tests share no grid, so their order does not matter.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

using testing_support::stopText;

// Returns a string where `asChar` returns a char; the formatter's return type is the only
// difference between the two, so equal renderings show that both kinds of piece are joined alike.
std::string asText(char cell, std::int64_t, std::int64_t) { return std::string(1, cell); }
// The same rendering as one char, which StringWithFormatter writes in place.
char asChar(char cell, std::int64_t, std::int64_t) { return cell; }

// A cell of more than one field, so that a write is seen to replace the whole value.
struct Pair {
  int a = 0;
  char b = '.';
  // Compares both fields, so a write that changed just one of them would fail the EXPECT_EQ
  // checks.
  bool operator==(const Pair&) const = default;
};

TEST(NewGrid, EveryCellStartsAsEmpty) {
  const auto grid = grid2d::NewGrid<std::string>(3, 2, "e");
  EXPECT_EQ(grid->SizeX(), 3);
  EXPECT_EQ(grid->SizeY(), 2);
  ASSERT_EQ(grid->Matrix().size(), 2u);
  for (const auto row : grid->Matrix()) {
    ASSERT_EQ(row.size(), 3u);
    for (const std::string& cell : row) EXPECT_EQ(cell, "e");
  }

  // Recording the calls pins what the text of equal dashes cannot show: one call for each cell, x
  // moving fastest, and the position passed as x, then y.
  std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> calls;
  const std::string text =
      grid->StringWithFormatter([&](const std::string& cell, std::int64_t x, std::int64_t y) {
        calls.emplace_back(cell, x, y);
        return std::string("-");
      });
  EXPECT_EQ(text, "---\n---\n");
  const std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> expected{
      {"e", 0, 0}, {"e", 1, 0}, {"e", 2, 0}, {"e", 0, 1}, {"e", 1, 1}, {"e", 2, 1}};
  EXPECT_EQ(calls, expected);
}

// `std::vector<bool>` packs its values into bits and cannot give a `std::span<bool>`, so rows of
// bool need another store. The formatter returns a `const char*`, a piece that is neither a char
// nor a `std::string`.
TEST(NewGrid, WorksForCellTypesWithoutAContiguousVector) {
  const auto grid = grid2d::NewGrid<bool>(2, 2, false);
  grid->Set(1, 0, true);
  EXPECT_EQ(
      grid->StringWithFormatter([](bool v, std::int64_t, std::int64_t) { return v ? "#" : "."; }),
      ".#\n..\n");
  EXPECT_TRUE(grid->Matrix()[0][1]);
}

// Sizes that make a grid without a single cell.
struct Degenerate {
  std::int64_t sizeX;
  std::int64_t sizeY;
  // One newline for each row even when rows are empty: 0x2 gives two, 3x0 none.
  std::string rendering;
  std::string setStop;  // what Set(0, 0) stops with
};

std::ostream& operator<<(std::ostream& os, const Degenerate& c) {
  return os << c.sizeX << "x" << c.sizeY;
}

class DegenerateGrid : public testing::TestWithParam<Degenerate> {};

// x is checked before y, so 0x0 stops on x; 3x0 stops on y because x = 0 fits its width.
TEST_P(DegenerateGrid, RendersAndRefusesEveryWrite) {
  const Degenerate& c = GetParam();
  const auto grid = grid2d::NewGrid<char>(c.sizeX, c.sizeY, '.');
  EXPECT_EQ(grid->Matrix().size(), static_cast<std::size_t>(c.sizeY));
  for (const auto row : grid->Matrix()) EXPECT_TRUE(row.empty());
  EXPECT_EQ(grid->StringWithFormatter(asText), c.rendering);
  EXPECT_EQ(grid->StringWithFormatter(asChar), c.rendering);
  EXPECT_EQ(stopText([&] { grid->Set(0, 0, '#'); }), c.setStop);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DegenerateGrid,
                         testing::Values(Degenerate{0, 0, "", "invalid x"},
                                         Degenerate{3, 0, "", "invalid y"},
                                         Degenerate{0, 2, "\n\n", "invalid x"},
                                         // A negative width with no rows is still a grid.
                                         Degenerate{-4, 0, "", "invalid x"},
                                         Degenerate{kMin, 0, "", "invalid x"}));

struct BadSize {
  std::int64_t sizeX;
  std::int64_t sizeY;
  std::string_view sizes;  // as the stop's text gives them
};

std::ostream& operator<<(std::ostream& os, const BadSize& c) {
  return os << c.sizeX << "x" << c.sizeY;
}

class UnmakeableGrid : public testing::TestWithParam<BadSize> {};

// The lambda needs no capture because `GetParam` is a static member function.
TEST_P(UnmakeableGrid, StopsNamingTheSizes) {
  EXPECT_EQ(testing_support::stopText(
                [] { grid2d::NewGrid<char>(GetParam().sizeX, GetParam().sizeY, '.'); }),
            "grid2d: cannot make a grid of " + std::string(GetParam().sizes));
}

// A check of the product alone would miss -1 by -1, which multiplies to 1. Height 0 excuses a
// negative width, as the table of degenerate sizes shows, but width 0 does not excuse a negative
// height.
INSTANTIATE_TEST_SUITE_P(
    Sizes, UnmakeableGrid,
    testing::Values(BadSize{2, -1, "width 2 and height -1"},
                    BadSize{0, -1, "width 0 and height -1"},
                    BadSize{-1, -1, "width -1 and height -1"},
                    BadSize{-1, 2, "width -1 and height 2"},
                    BadSize{kMin, 1, "width -9223372036854775808 and height 1"},
                    // The number of cells does not fit in 64 bits.
                    BadSize{kMax, 2, "width 9223372036854775807 and height 2"},
                    BadSize{kMin, -1, "width -9223372036854775808 and height -1"}));

struct OutOfRange {
  std::int64_t x;
  std::int64_t y;
  std::string stop;
};

std::ostream& operator<<(std::ostream& os, const OutOfRange& c) {
  return os << "(" << c.x << ", " << c.y << ")";
}

class OutOfRangeOn2x2 : public testing::TestWithParam<OutOfRange> {};

// `Set` and `Get` must stop with the same text, and the rendering at the end shows that the
// refused write left all four cells alone.
TEST_P(OutOfRangeOn2x2, StopsAndWritesNothing) {
  const OutOfRange& c = GetParam();
  const auto grid = grid2d::NewGrid<char>(2, 2, '.');
  EXPECT_EQ(stopText([&] { grid->Set(c.x, c.y, '#'); }), c.stop);
  EXPECT_EQ(stopText([&] { grid->Get(c.x, c.y); }), c.stop);
  EXPECT_EQ(grid->StringWithFormatter(asText), "..\n..\n");
}

// Each coordinate needs its own bound: (2, 0) would land on index 2 + 0 * 2 = 2, which is inside
// the store but is the cell (0, 1). When both are bad, as in (-1, 5), the stop names x.
INSTANTIATE_TEST_SUITE_P(
    Coordinates, OutOfRangeOn2x2,
    testing::Values(OutOfRange{-1, 5, "invalid x"}, OutOfRange{1, 2, "invalid y"},
                    OutOfRange{2, 0, "invalid x"}, OutOfRange{0, -1, "invalid y"},
                    OutOfRange{-1, 0, "invalid x"}, OutOfRange{2, 2, "invalid x"},
                    OutOfRange{kMax, 0, "invalid x"}, OutOfRange{kMin, kMin, "invalid x"},
                    OutOfRange{1, kMax, "invalid y"}));

TEST(Set, WritesTheOneCellThatEveryViewSees) {
  const auto grid = grid2d::NewGrid<Pair>(3, 2, Pair{});
  grid->Set(2, 1, Pair{7, '#'});
  EXPECT_EQ(grid->Matrix()[1][2], (Pair{7, '#'}));
  EXPECT_EQ(grid->Get(2, 1), (Pair{7, '#'}));
  // Counts from the start of row 0 on into row 1: 1 * 3 + 2 = 5.
  EXPECT_EQ(grid->Matrix()[0].data()[5], (Pair{7, '#'}));
  // A second write goes over a value that is no longer the default, and both fields must change.
  grid->Set(2, 1, Pair{1, 'x'});
  EXPECT_EQ(grid->Get(2, 1), (Pair{1, 'x'}));
  // The other five cells must still hold the default.
  for (std::int64_t y = 0; y < 2; ++y) {
    for (std::int64_t x = 0; x < 3; ++x) {
      if (x != 2 || y != 1) {
        EXPECT_EQ(grid->Get(x, y), Pair{}) << x << "," << y;
      }
    }
  }
}

TEST(StringWithFormatter, ShowsASetCell) {
  const auto grid = grid2d::NewGrid<char>(2, 2, '.');
  grid->Set(1, 1, 'v');
  const std::string text = grid->StringWithFormatter(
      [](char cell, std::int64_t, std::int64_t) -> std::string { return cell == 'v' ? "#" : "."; });
  EXPECT_EQ(text, "..\n.#\n");
}

TEST(StringWithFormatter, CharPiecesRenderLikeTexts) {
  const auto grid = grid2d::NewGrid<char>(3, 2, '.');
  grid->Set(2, 0, 'a');
  grid->Set(0, 1, 'b');
  EXPECT_EQ(grid->StringWithFormatter(asChar), "..a\nb..\n");
  EXPECT_EQ(grid->StringWithFormatter(asChar), grid->StringWithFormatter(asText));
  // The cell's position reaches a char formatter too, x first.
  EXPECT_EQ(grid->StringWithFormatter([](char, std::int64_t x, std::int64_t y) {
    // The sum is a 64-bit integer, and the cast makes the piece a char again. Cell (2, 1) gives
    // '0' + 2 + 3 = '5'.
    return static_cast<char>('0' + x + 3 * y);
  }),
            "012\n345\n");
}

struct Rendering {
  std::string name;
  // `std::function` lets lambdas of different types share one table; its pieces are strings, so
  // these cases do not cover char pieces.
  std::function<std::string(char, std::int64_t, std::int64_t)> formatter;
  std::string text;
};

std::ostream& operator<<(std::ostream& os, const Rendering& c) { return os << c.name; }

class FormatterOn3x2 : public testing::TestWithParam<Rendering> {};

TEST_P(FormatterOn3x2, JoinsPiecesRowByRow) {
  const auto grid = grid2d::NewGrid<char>(3, 2, '.');
  EXPECT_EQ(grid->StringWithFormatter(GetParam().formatter), GetParam().text);
}

// Empty pieces leave just the newline that ends each row. Longer pieces are joined as they are, so
// the space after ".20" stays before the newline.
INSTANTIATE_TEST_SUITE_P(
    Formatters, FormatterOn3x2,
    testing::Values(
        Rendering{"x", [](char, std::int64_t x, std::int64_t) { return std::to_string(x); },
                  "012\n012\n"},
        Rendering{"y", [](char, std::int64_t, std::int64_t y) { return std::to_string(y); },
                  "000\n111\n"},
        Rendering{"empty", [](char, std::int64_t, std::int64_t) { return std::string(); }, "\n\n"},
        Rendering{"long",
                  [](char c, std::int64_t x, std::int64_t y) {
                    return std::string(1, c) + std::to_string(x) + std::to_string(y) + " ";
                  },
                  ".00 .10 .20 \n.01 .11 .21 \n"}));

TEST(Matrix, RowsAreTheGridsOwnCells) {
  const auto grid = grid2d::NewGrid<char>(2, 2, '.');
  // The reference is const but the spans in it are not spans of const, so cells can be written
  // through it.
  const auto& rows = grid->Matrix();
  // A write through the rows reaches the grid...
  rows[0][1] = '#';
  EXPECT_EQ(grid->StringWithFormatter(asText), ".#\n..\n");
  EXPECT_EQ(grid->Matrix()[0][1], '#');
  EXPECT_EQ(grid->Get(1, 0), '#');
  // ...and a write to the grid shows in rows handed out before it.
  grid->Set(0, 1, 'v');
  EXPECT_EQ(rows[1][0], 'v');
}

TEST(Matrix, ConstGridHandsOutReadOnlyRowsOfTheSameCells) {
  const auto grid = grid2d::NewGrid<int>(3, 2, 0);
  // The const reference selects the const `Matrix`, whose rows are spans of `const int`.
  const grid2d::Grid<int>& readOnly = *grid;
  const auto rows = readOnly.Matrix();
  static_assert(std::is_same_v<decltype(rows[0]), std::span<const int>>);
  // Written after the rows were taken, so the 7 read at the end shows that they view the cells and
  // hold no copy.
  grid->Set(2, 1, 7);
  ASSERT_EQ(rows.size(), 2u);
  std::size_t y = 0;
  for (const std::span<const int> row : rows) {
    EXPECT_EQ(row.data(), grid->Matrix()[y].data()) << "row " << y;
    EXPECT_EQ(row.size(), 3u) << "row " << y;
    ++y;
  }
  // Confirms that the range-for visited as many rows as `size()` gives.
  EXPECT_EQ(y, 2u);
  EXPECT_EQ(rows[1][2], 7);
}

class RowLayout : public testing::TestWithParam<std::tuple<std::int64_t, std::int64_t>> {};

TEST_P(RowLayout, RowsAreAdjacentViewsOfExactlyTheWidth) {
  const auto [sizeX, sizeY] = GetParam();
  const auto grid = grid2d::NewGrid<int>(sizeX, sizeY, 0);
  const auto& rows = grid->Matrix();
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(sizeY));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    EXPECT_EQ(rows[y].size(), static_cast<std::size_t>(sizeX)) << "row " << y;
    // Row y starts y widths after row 0, with no gap: in the 3x4 grid row 2 starts 6 cells on.
    EXPECT_EQ(rows[y].data(), rows[0].data() + y * static_cast<std::size_t>(sizeX)) << "row " << y;
  }
  // Every cell, reached through the store in row-major order, is the grid's cell.
  int n = 0;
  // Numbers the cells from 1 in row-major order, so (x, y) holds y * sizeX + x + 1. In the 5x2
  // grid (2, 1) holds 8 and is read back below at index 7.
  for (std::int64_t y = 0; y < sizeY; ++y) {
    for (std::int64_t x = 0; x < sizeX; ++x) grid->Set(x, y, ++n);
  }
  for (std::int64_t i = 0; i < sizeX * sizeY; ++i) {
    EXPECT_EQ(rows[0].data()[i], i + 1);
  }
}

// Mostly unequal sides, so that a width used in place of a height would show; 1x6 and 7x1 are the
// single column and the single row.
INSTANTIATE_TEST_SUITE_P(Sizes, RowLayout,
                         testing::Values(std::tuple{1, 1}, std::tuple{3, 4}, std::tuple{5, 2},
                                         std::tuple{1, 6}, std::tuple{7, 1}));

}  // namespace
