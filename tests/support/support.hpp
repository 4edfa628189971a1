// Plain forms of the solvers' answers, written for obviousness rather than speed, for
// tests to compare against and benchmarks to measure against.
#pragma once

#include <cstdint>
#include <string_view>

#include "day22/day22.hpp"

namespace support {

// day22's Part2 as plainly stated: five fresh steps per window, a hash map keyed by
// the joined text of the four changes of banana counts, and each key earning only at
// its first occurrence within a line. Lines are read with MustAtoi, so a bad line
// stops with the same text as in Part2.
std::int64_t TextKeyedPart2(std::string_view input);

// The same search's best sequence: of those that earn the most, the least in the
// order of std::array's comparison of their four changes.
day22::Sequence TextKeyedBest(std::string_view input);

}  // namespace support
