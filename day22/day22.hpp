// The secret-sequence solver: every input line starts a sequence of 24-bit secret
// values, and the two parts answer questions about those sequences.
#pragma once

#include <array>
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

// The sequence of four successive price changes that Part2's answer comes from.
struct Sequence {
  std::int64_t total = 0;                 // what it earns over all lines: Part2's answer
  std::array<std::int64_t, 4> changes{};  // the four changes, each from -9 to 9
  bool operator==(const Sequence&) const = default;
};

// The sequence that earns the most over all lines, of those that some line's windows
// have; of several that earn as much, the first in the order of their changes
// (the first change first, from -9 up). With enough lines, they are shared by as many
// threads as the machine has cores.
Sequence BestSequence(std::string_view input);

// The built-in checks of Part1 and Part2 on their sample inputs (library
// day22_checks, which links the harness).
void TestPart1(harness::T& t);
void TestPart2(harness::T& t);

}  // namespace day22
