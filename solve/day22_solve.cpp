// day22-solve: the secret-sequence solver's answers for starting values of the
// user's own.
#include "day22/day22.hpp"
#include "day22/validate.hpp"
#include "solve/solve.hpp"

namespace {

constexpr solve::Program kProgram{
    .name = "day22-solve",
    .input = "the starting values",
    .traces = false,
    .validateInput = solve::ValidatedBy<day22::ValidateSecrets>,
    .parts = {day22::Part1, day22::Part2},
};

}  // namespace

int main(int argc, char** argv) { return solve::Main(kProgram, argc, argv); }
