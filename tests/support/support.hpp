// Plain forms of the solvers' answers, written for obviousness rather than speed, for
// tests to compare against and benchmarks to measure against.
#pragma once

#include <cstdint>
#include <string_view>

namespace support {

// day22's Part2 as plainly stated: five fresh steps per window, a hash map keyed by
// the joined text of the four changes of banana counts, and each key earning only at
// its first occurrence within a line. Lines are read with MustAtoi, so a bad line
// stops with the same text as in Part2.
std::int64_t TextKeyedPart2(std::string_view input);

}  // namespace support
