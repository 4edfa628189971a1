// The secret-sequence solver: every input line starts a sequence of 24-bit secret
// values, and the two parts answer questions about those sequences.
#pragma once

#include <cstdint>
#include <string_view>

namespace harness {
class T;
}  // namespace harness

namespace day22 {

// The sum over all lines of each line's 2000th secret value. A line that is not a
// decimal integer (an empty one included) is a stop.
std::int64_t Part1(std::string_view input);

// The most bananas that one sequence of four successive price changes earns over all
// lines; 0 when none earns more. Lines are read as in Part1.
std::int64_t Part2(std::string_view input);

// The built-in checks of Part1 and Part2 on their sample inputs (library
// day22_checks, which links the harness).
void TestPart1(harness::T& t);
void TestPart2(harness::T& t);

}  // namespace day22
