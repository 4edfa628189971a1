// The secret-sequence solver's two checks, against their known answers.
#include <cstdint>

#include "day22/day22.hpp"
#include "harness/check/equal.hpp"

namespace day22 {

void TestPart1(harness::T& t) { harness::Equal(t, std::int64_t{8685429}, Part1("1")); }

void TestPart2(harness::T& t) { harness::Equal(t, std::int64_t{23}, Part2("1\n2\n3\n2024")); }

}  // namespace day22
