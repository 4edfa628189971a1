// Kept apart from the solver so that code calling only Part1 and Part2 links
// without the check runner.
#include <cstdint>

#include "day16/day16.hpp"
#include "day16/sample.hpp"
#include "harness/equal.hpp"

namespace day16 {

void TestPart1(harness::T& t) { harness::Equal(t, std::int64_t{46}, Part1(kSample)); }

void TestPart2(harness::T& t) { harness::Equal(t, std::int64_t{51}, Part2(kSample)); }

}  // namespace day16
