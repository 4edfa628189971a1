// The solve programs' shell: a solver run on a user's own input, with its options,
// the reading of that input, and the messages for what is wrong with either.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "utils/workers/workers.hpp"

namespace solve {

// What is wrong with an input, and where: `line` and `column` count from 1, and a
// column of 0 names none.
struct InputError {
  std::int64_t line = 1;
  std::int64_t column = 0;
  std::string what;
};

// What a solve program prints for one part.
struct Solution {
  std::int64_t answer = 0;
  // What the answer leaves out, noted on standard error as "NAME: part N: NOTE";
  // empty for nothing.
  std::string note;
  // What --explain adds after the answers, as "part N EXPLANATION": where the answer
  // comes from, such as "entry: row 1, column 3, heading south"; empty for nothing.
  std::string explanation;
};

// How a solve program solves one part of an input that it holds whole.
struct Part {
  // Without a trace, on the threads that `request` asks for, reporting its progress
  // there.
  Solution (*solve)(std::string_view input, const workers::Request& request) = nullptr;
  // The function that the checks run, which prints the solver's trace on standard
  // output, for --trace; none where the solvers trace nothing.
  std::int64_t (*traced)(std::string_view input) = nullptr;
};

// The parts that a run asks for, and of the solvers' threads.
struct Asked {
  std::array<bool, 2> parts{true, true};  // part 1, part 2
  workers::Request request;
};

// A solver that takes its input a line at a time, so that the input need not be
// held whole.
class LineSolver {
 public:
  virtual ~LineSolver() = default;
  // Takes the next line, which the program's line check passed.
  virtual void Add(std::string_view line) = 0;
  // The answer of `part` (1 or 2, one that was asked) over every line added.
  virtual Solution Solve(int part) = 0;
};

// One solve program: how it is named and described, and the puzzle it solves, from
// an input held whole (`validateInput` and `parts`) or a line at a time
// (`validateLine` and `lineSolver`).
struct Program {
  std::string_view name;       // as messages name it: "day16-solve"
  std::string_view input;      // what FILE holds, for the usage: "the layout"
  std::string_view explained;  // what --explain adds, for the usage: "part 2's entry"
  // Validates an input, which holds no "\r\n" and no final newline: the first thing
  // wrong with it; none when the solvers take it without a stop.
  std::optional<InputError> (*validateInput)(std::string_view input) = nullptr;
  std::array<Part, 2> parts{};
  // What is wrong with one line, which holds no "\n"; none when the solvers take it.
  std::optional<std::string> (*validateLine)(std::string_view line) = nullptr;
  // What is wrong with an input of no lines, read a line at a time.
  std::string_view emptyInput = {};
  // A solver of the parts asked, for lines of an input read a line at a time.
  std::unique_ptr<LineSolver> (*lineSolver)(const Asked& asked) = nullptr;
  // What the progress of work on lines counts, for a report on a terminal: "lines".
  std::string_view progressUnit = {};

  // Whether the solvers print a trace, which --trace keeps.
  constexpr bool Traces() const { return parts[0].traced != nullptr; }
  // Whether the input is read a line at a time.
  constexpr bool ByLines() const { return lineSolver != nullptr; }
};

// Program::validateInput from a solver's validator, whose fault gives a line, a column
// where it names one, and what is wrong.
template <auto validator>
std::optional<InputError> ValidatedBy(std::string_view input) {
  auto fault = validator(input);
  if (!fault) return std::nullopt;
  InputError error{.line = fault->line, .column = 0, .what = std::move(fault->what)};
  if constexpr (requires { fault->column; }) error.column = fault->column;
  return error;
}

// Runs `program` on its command line and returns the exit status: 0 with the
// answers printed, one line "part N: ANSWER" for each part run (each part's note,
// if any, on standard error after it) and then, with --explain, each part's
// explanation; 2, with nothing on standard output, when an option, the input file or
// the input is bad, and when a write fails; 0 for --help and --version. Every refusal
// is one message "NAME: ..." on standard error; a command line without even the
// program's name (argc 0) gets the usage there, status 2. Work that takes more than
// a second reports its progress on standard error where that is a terminal.
int Main(const Program& program, int argc, char** argv);

}  // namespace solve
