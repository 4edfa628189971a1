// Internal to day22: the banana counts of many lines' values, computed side by side.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace day22 {

inline constexpr int kIterations = 1996;         // windows of five values per line
inline constexpr int kValues = kIterations + 4;  // the line's values 1 to 2000
inline constexpr std::size_t kPriceLanes = 16;

// prices[k - 1][lane]: the banana count of value k of the lane's line.
using PriceBlock = std::array<std::array<std::int8_t, kPriceLanes>, kValues>;

// Fills `prices` for up to kPriceLanes lines, read with MustAtoi. Each line's values
// form one chain of dependent steps; stepping the lines side by side lets those
// chains run at once.
void block_prices(std::span<const std::string_view> lines, PriceBlock& prices);

}  // namespace day22
