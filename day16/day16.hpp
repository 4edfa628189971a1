// The beam solver: how many tiles of a layout the beams energize, from one entry
// or from the best entry along the edges, and the two checks of these answers.
#pragma once

#include <cstdint>
#include <string_view>

namespace harness {
class T;
}

namespace day16 {

// Tiles energized by the beam that enters row 0, column 0 heading east. Prints the
// simulation's trace. A row longer than the first one stops with "invalid x".
std::int64_t Part1(std::string_view input);

// The most tiles energized by any single entry along the four edges. Prints the
// trace of every simulation, one per edge entry.
std::int64_t Part2(std::string_view input);

// Part1 and Part2 of the built-in sample against their known answers; in the
// library day16_checks, which links the harness.
void TestPart1(harness::T& t);
void TestPart2(harness::T& t);

}  // namespace day16
