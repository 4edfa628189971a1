// The checks live in their own library, day16_checks, which links the harness's
// assertion; the solver library links no part of the harness.
#include <cstdint>

#include "day16/day16.hpp"
#include "day16/sample.hpp"
#include "harness/check/equal.hpp"

namespace day16 {

void TestPart1(harness::T& t) { harness::Equal(t, std::int64_t{46}, Part1(kSample)); }

void TestPart2(harness::T& t) { harness::Equal(t, std::int64_t{51}, Part2(kSample)); }

}  // namespace day16
