// Text made of pieces, for the lines that the harness writes: the pieces point into
// texts that outlive them, and short numbers are written in place, so building a line
// allocates nothing. The ends of the process, which must not allocate on the way,
// build their lines this way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "harness/parse/duration.hpp"

namespace harness {

class Pieces {
 public:
  Pieces() = default;
  // The pieces may point into the object itself.
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;

  // Adds `text`, which must outlive the pieces.
  Pieces& operator<<(std::string_view text);
  // Adds `n` in decimal.
  Pieces& operator<<(std::int64_t n);
  // Adds `nanoseconds` as seconds with two decimals and "s", rounded: "0.00s", "1.25s".
  Pieces& Seconds(std::int64_t nanoseconds);
  // Adds `d` as FormatDuration writes it: "0s", "59s", "1m0s", "2h3m4s".
  Pieces& Duration(harness::Duration d);

  std::span<const std::string_view> View() const { return {pieces_.data(), count_}; }
  std::string Text() const;

 private:
  // Room in `scratch_` for `size` more bytes, or empty when there is none.
  std::span<char> reserve(std::size_t size);

  // Enough for every line the harness builds; a piece past them is dropped.
  std::array<std::string_view, 16> pieces_{};
  std::size_t count_ = 0;
  std::array<char, 128> scratch_{};
  std::size_t used_ = 0;
};

}  // namespace harness
