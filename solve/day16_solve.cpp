// day16-solve: the beam solver's answers for a layout of the user's own.
#include <string>
#include <string_view>

#include "day16/day16.hpp"
#include "day16/validate.hpp"
#include "solve/solve.hpp"

namespace {

std::string_view headingName(std::int32_t dir) {
  switch (dir) {
    case day16::kNorth:
      return "north";
    case day16::kEast:
      return "east";
    case day16::kSouth:
      return "south";
    default:
      return "west";
  }
}

// The answer, with a note where the 1000 steps ended before the beams had
// energized every tile they reach.
solve::Solution counted(const day16::Counts& counts) {
  solve::Solution solution{.answer = counts.energized, .note = {}, .explanation = {}};
  if (counts.settled > counts.energized) {
    solution.note = "the 1000 steps ended before the beams had energized every tile they reach; " +
                    std::to_string(counts.settled) + " once they settle";
  }
  return solution;
}

solve::Solution part1(std::string_view input, const workers::Request& request) {
  return counted(day16::CountPart1(input, request));
}

solve::Solution part2(std::string_view input, const workers::Request& request) {
  const day16::Counts counts = day16::CountPart2(input, request);
  solve::Solution solution = counted(counts);
  // Rows and columns from 1, as the messages count them.
  solution.explanation = "entry: row " + std::to_string(counts.entry.r + 1) + ", column " +
                         std::to_string(counts.entry.c + 1) + ", heading " +
                         std::string(headingName(counts.entry.dir));
  return solution;
}

constexpr solve::Program kProgram{
    .name = "day16-solve",
    .input = "the layout",
    .explained = "part 2's entry",
    .validateInput = solve::ValidatedBy<day16::ValidateLayout>,
    .parts = {{{.solve = part1, .traced = day16::Part1}, {.solve = part2, .traced = day16::Part2}}},
    .progressUnit = "entries",
};

}  // namespace

int main(int argc, char** argv) { return solve::Main(kProgram, argc, argv); }
