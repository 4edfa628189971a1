// Internal to day22: the input's lines and the starting value each one holds.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "day22/day22.hpp"
#include "utils/split.hpp"

namespace day22 {

// The pieces of `input` between "\n" characters, empty ones included, as views.
inline std::vector<std::string_view> split_lines(std::string_view input) {
  return utils::SplitAt(input, "\n");
}

// The line's decimal integer taken bit for bit as unsigned, so "-1" gives 2^64 - 1;
// anything else stops with the MustAtoi error.
std::uint64_t starting_value(std::string_view line);

// A Solver for `parts` that every line of `input` was added to. Every line is read
// before any is stepped, so a bad line stops before any work.
Solver solved(std::string_view input, Solver::Parts parts, const workers::Request& request);

}  // namespace day22
