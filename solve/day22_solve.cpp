// day22-solve: the secret-sequence solver's answers for starting values of the
// user's own.
#include <string>
#include <string_view>

#include "day22/day22.hpp"
#include "day22/validate.hpp"
#include "solve/solve.hpp"

namespace {

solve::Solution part1(std::string_view input) {
  return {.answer = day22::Part1(input), .note = {}, .explanation = {}};
}

solve::Solution part2(std::string_view input) {
  // One call gives both the total and the changes, so the answer and its explanation describe the
  // same sequence.
  const day22::Sequence best = day22::BestSequence(input);
  std::string changes;
  for (const std::int64_t change : best.changes) {
    // The comma goes before every change but the first: -2, 1 and 3 give "-2,1,3".
    changes += (changes.empty() ? "" : ",") + std::to_string(change);
  }
  return {.answer = best.total, .note = {}, .explanation = "changes: " + changes};
}

// A run calls `traced` only under --trace, which option parsing refuses when the program's
// Traces() is false.
constexpr solve::Program kProgram{
    .name = "day22-solve",
    .input = "the starting values",
    .explained = "part 2's best changes",
    .validateInput = solve::ValidatedBy<day22::ValidateSecrets>,
    .parts = {{{.solve = part1, .traced = nullptr}, {.solve = part2, .traced = nullptr}}},
};

}  // namespace

int main(int argc, char** argv) { return solve::Main(kProgram, argc, argv); }
