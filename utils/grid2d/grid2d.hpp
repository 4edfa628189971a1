// A rectangular grid of fixed size: all cells in one row-major store, and a list of
// rows that are views into it. Made by NewGrid and shared by reference; it can be
// neither copied nor moved, so a row view always points into its own grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "utils/grid2d/cell_store.hpp"
#include "utils/grid2d/const_rows.hpp"
#include "utils/stop.hpp"

namespace grid2d {

template <typename T>
class Grid {
 public:
  Grid(std::int64_t sizeX, std::int64_t sizeY, T empty);
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  // Writes `v` into column `x` of row `y`; stops with "invalid x" or, for a valid
  // column, "invalid y" when the cell is outside the grid.
  void Set(std::int64_t x, std::int64_t y, T v);

  // The cell of column `x`, row `y`, with the same range checks as Set.
  const T& Get(std::int64_t x, std::int64_t y) const;

  // The grid's own rows, indexed by y; writing through them writes the grid.
  const std::vector<std::span<T>>& Matrix() { return matrix_; }

  // The same rows, read-only.
  ConstRows<T> Matrix() const { return ConstRows<T>(matrix_); }

  // The grid as text: for each row, top first, the pieces that `formatter(cell, x, y)`
  // returns for its cells from left to right, then a newline.
  template <typename Formatter>
  std::string StringWithFormatter(Formatter&& formatter) const;

  std::int64_t SizeX() const { return sizeX_; }
  std::int64_t SizeY() const { return sizeY_; }

 private:
  void checkCell(std::int64_t x, std::int64_t y) const;

  std::int64_t sizeX_;
  std::int64_t sizeY_;
  T empty_;
  detail::CellStore<T> rows_;  // the store, row-major
  std::vector<std::span<T>> matrix_;
};

// A new grid of `sizeX` columns and `sizeY` rows, every cell equal to `empty`. A
// negative height, or a negative number of cells, is a stop.
template <typename T>
std::unique_ptr<Grid<T>> NewGrid(std::int64_t sizeX, std::int64_t sizeY, T empty) {
  return std::make_unique<Grid<T>>(sizeX, sizeY, std::move(empty));
}

namespace detail {
// The number of cells of a grid of `sizeX` by `sizeY`. A negative width with no rows
// still makes an empty grid; anything else that cannot be laid out (or whose cell
// count overflows) is a stop.
inline std::size_t cellCount(std::int64_t sizeX, std::int64_t sizeY) {
  std::int64_t cells = 0;
  if (sizeY < 0 || __builtin_mul_overflow(sizeX, sizeY, &cells) || cells < 0) {
    utils::Panic(utils::Error{"grid2d: cannot make a grid of width " + std::to_string(sizeX) +
                              " and height " + std::to_string(sizeY)});
  }
  return static_cast<std::size_t>(cells);
}
}  // namespace detail

template <typename T>
Grid<T>::Grid(std::int64_t sizeX, std::int64_t sizeY, T empty)
    : sizeX_(sizeX),
      sizeY_(sizeY),
      empty_(std::move(empty)),
      rows_(detail::cellCount(sizeX, sizeY), empty_) {
  matrix_.resize(static_cast<std::size_t>(sizeY));
  const auto width = static_cast<std::size_t>(sizeY == 0 ? 0 : sizeX);
  for (std::size_t y = 0, offset = 0; y < matrix_.size(); ++y, offset += width) {
    matrix_[y] = std::span<T>(rows_.data() + offset, width);
  }
}

template <typename T>
void Grid<T>::checkCell(std::int64_t x, std::int64_t y) const {
  if (x < 0 || x >= sizeX_) utils::Panic(std::string("invalid x"));
  if (y < 0 || y >= sizeY_) utils::Panic(std::string("invalid y"));
}

template <typename T>
void Grid<T>::Set(std::int64_t x, std::int64_t y, T v) {
  checkCell(x, y);
  matrix_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = std::move(v);
}

template <typename T>
const T& Grid<T>::Get(std::int64_t x, std::int64_t y) const {
  checkCell(x, y);
  return matrix_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

template <typename T>
template <typename Formatter>
std::string Grid<T>::StringWithFormatter(Formatter&& formatter) const {
  // Appending to a std::string cannot fail short of running out of memory, so there
  // is no append error to hand to PanicOnErr.
  std::string r;
  using Piece = std::invoke_result_t<Formatter&, const T&, std::int64_t, std::int64_t>;
  if constexpr (std::is_same_v<std::remove_cvref_t<Piece>, char>) {
    // One char a cell: the text's length is known, so it is written in place.
    r.resize(static_cast<std::size_t>(sizeY_ == 0 ? 0 : sizeY_ * (sizeX_ + 1)));
    auto out = r.begin();
    for (std::int64_t y = 0; y < sizeY_; ++y) {
      const std::span<const T> row = matrix_[static_cast<std::size_t>(y)];
      for (std::int64_t x = 0; x < sizeX_; ++x) {
        *out++ = formatter(row[static_cast<std::size_t>(x)], x, y);
      }
      *out++ = '\n';
    }
  } else {
    for (std::int64_t y = 0; y < sizeY_; ++y) {
      const std::span<const T> row = matrix_[static_cast<std::size_t>(y)];
      for (std::int64_t x = 0; x < sizeX_; ++x) {
        r += formatter(row[static_cast<std::size_t>(x)], x, y);
      }
      r += '\n';
    }
  }
  return r;
}

}  // namespace grid2d
