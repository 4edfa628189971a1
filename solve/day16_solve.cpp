// day16-solve: the beam solver's answers for a layout of the user's own.
#include "day16/day16.hpp"
#include "day16/validate.hpp"
#include "solve/solve.hpp"

namespace {

constexpr solve::Program kProgram{
    .name = "day16-solve",
    .input = "the layout",
    .traces = true,
    .validateInput = solve::ValidatedBy<day16::ValidateLayout>,
    .parts = {day16::Part1, day16::Part2},
};

}  // namespace

int main(int argc, char** argv) { return solve::Main(kProgram, argc, argv); }
