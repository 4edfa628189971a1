// Internal to day22: the input's lines, read into a Solver.
#pragma once

#include <string_view>
#include <vector>

#include "day22/day22.hpp"
#include "utils/split.hpp"

namespace day22 {

// The pieces of `input` between "\n" characters, empty ones included, as views.
inline std::vector<std::string_view> split_lines(std::string_view input) {
  return utils::SplitAt(input, "\n");
}

// A Solver for `parts` that every line of `input` was added to. Every line is read
// before any is stepped, so a bad line stops before any work.
Solver solved(std::string_view input, Solver::Parts parts, const workers::Request& request);

}  // namespace day22
