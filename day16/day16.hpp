// The beam solver: how many tiles of a layout the beams energize, from one entry
// or from the best entry along the edges, and the two checks of these answers.
#pragma once

#include <cstdint>
#include <string_view>

#include "day16/beam.hpp"
#include "utils/workers/workers.hpp"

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

// What Part1 or Part2 answers, found without stepping the beams and without a trace.
struct Counts {
  std::int64_t energized = 0;  // the answer: tiles first energized in steps 0 to 999
  // The answer once the beams settle, after any number of steps: above `energized`
  // when the 1000 steps cut the count. For Part2, the most over all entries, from
  // whichever entry gives it.
  std::int64_t settled = 0;
  Beam entry;  // the entry that gives `energized`: for Part2 the first such edge entry
};

// Part1's answer and what the 1000 steps leave out of it. `request` is taken for the
// same form as CountPart2: the one entry's search runs on the caller's thread.
Counts CountPart1(std::string_view input, const workers::Request& request = {});

// Part2's answer, its entry, and what the 1000 steps leave out of it. The entries
// share the states where their beams meet, and are searched on the threads that
// `request` asks for (by default as many as repay on the CPUs the process may use),
// which report to its progress.
Counts CountPart2(std::string_view input, const workers::Request& request = {});

// Part1 and Part2 of the built-in sample against their known answers; in the
// library day16_checks, which links the harness.
void TestPart1(harness::T& t);
void TestPart2(harness::T& t);

}  // namespace day16
