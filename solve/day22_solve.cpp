// day22-solve: the secret-sequence solver's answers for starting values of the
// user's own, read a line at a time.
#include <memory>
#include <string>
#include <string_view>

#include "day22/day22.hpp"
#include "day22/validate.hpp"
#include "solve/solve.hpp"
#include "utils/atoi.hpp"

namespace {

// Both parts from one walk of each line's values.
class Secrets final : public solve::LineSolver {
 public:
  // asked.parts counts from 0, so parts[0], for part 1, goes to the sum and parts[1], for part 2,
  // to the best changes.
  explicit Secrets(const solve::Asked& asked)
      : solver_({.sum = asked.parts[0], .best = asked.parts[1]}, asked.request) {}

  void Add(std::string_view line) override { solver_.Add(utils::MustAtoi(line)); }

  // Reads out what the lines added so far came to; any part but 1 is answered as part 2.
  solve::Solution Solve(int part) override {
    if (part == 1) return {.answer = solver_.Sum(), .note = {}, .explanation = {}};
    const day22::Sequence best = solver_.Best();
    std::string changes;
    for (const std::int64_t change : best.changes) {
      // The text is empty only before the first change, so no comma leads: -2, 1, -1, 3 becomes
      // "-2,1,-1,3".
      changes += (changes.empty() ? "" : ",") + std::to_string(change);
    }
    return {.answer = best.total, .note = {}, .explanation = "changes: " + changes};
  }

 private:
  day22::Solver solver_;
};

std::unique_ptr<solve::LineSolver> secrets(const solve::Asked& asked) {
  return std::make_unique<Secrets>(asked);
}

// The lines go through validateLine and lineSolver, so the whole-input fields, validateInput and
// parts, are left empty.
constexpr solve::Program kProgram{
    .name = "day22-solve",
    .input = "the starting values",
    .explained = "part 2's best changes",
    .validateInput = nullptr,
    .parts = {},
    .validateLine = day22::ValidateSecret,
    .emptyInput = day22::kEmptyInput,
    .lineSolver = secrets,
    .progressUnit = "lines",
};

}  // namespace

int main(int argc, char** argv) { return solve::Main(kProgram, argc, argv); }
