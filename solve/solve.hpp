// The solve programs' shell: a solver run on a user's own input, with its options,
// the reading of that input, and the messages for what is wrong with either.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace solve {

// What is wrong with an input, and where: `line` and `column` count from 1, and a
// column of 0 names none.
struct InputError {
  std::int64_t line = 1;
  std::int64_t column = 0;
  std::string what;
};

using Solver = std::int64_t (*)(std::string_view input);

// One solve program: how it is named and described, and the puzzle it solves.
struct Program {
  std::string_view name;   // as messages name it: "day16-solve"
  std::string_view input;  // what FILE holds, for the usage: "the layout"
  bool traces = false;     // whether the solvers print a trace, which --trace keeps
  // The first thing wrong with an input, which holds no "\r\n" and no final newline;
  // none when the solvers take it without a stop.
  std::optional<InputError> (*check)(std::string_view input) = nullptr;
  std::array<Solver, 2> parts{};  // Part1 and Part2
};

// Runs `program` on its command line and returns the exit status: 0 with the
// answers printed, one line "part N: ANSWER" for each part run; 2, with nothing on
// standard output, when an option, the input file or the input is bad; 0 for
// --help. Every refusal is one message "NAME: ..." on standard error.
int Main(const Program& program, int argc, char** argv);

}  // namespace solve
