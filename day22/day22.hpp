// The secret-sequence solver: every input line starts a sequence of 24-bit secret
// values, and the two parts answer questions about those sequences.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "utils/workers/workers.hpp"

namespace harness {
class T;
}  // namespace harness

namespace day22 {

// The sum over all lines of each line's 2000th secret value. A line that is not a
// decimal integer (an empty one included) is a stop. With enough lines, they are
// shared by as many threads as the process has CPUs.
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
// (the first change first, from -9 up). With enough lines, they are shared by the
// threads that `request` asks for (by default as many as the process's CPUs), which
// report each line done to its progress.
Sequence BestSequence(std::string_view input, const workers::Request& request = {});

// Part1's and BestSequence's answers over starting values given one line at a time,
// so that an input need not be held whole: the lines wait in batches of kBatchLines,
// each shared by threads as BestSequence shares its lines. Both answers come from
// one walk of each line's values.
class Solver {
 public:
  static constexpr std::size_t kBatchLines = std::size_t{1} << 16;

  // Which answers to find: Part1's sum, BestSequence's sequence, or both.
  struct Parts {
    bool sum = true;
    bool best = true;
  };

  explicit Solver(Parts parts, workers::Request request = {});
  Solver(Solver&&) noexcept;
  Solver& operator=(Solver&&) noexcept;
  ~Solver();

  // The next line's starting value, as MustAtoi reads it.
  void Add(std::int64_t start);

  // Part1's answer over the lines added (0 where the parts leave it out).
  std::int64_t Sum();
  // BestSequence's answer over the lines added (a total of 0 where the parts leave it
  // out).
  Sequence Best();

 private:
  class State;
  std::unique_ptr<State> state_;
};

// The built-in checks of Part1 and Part2 on their sample inputs (library
// day22_checks, which links the harness).
void TestPart1(harness::T& t);
void TestPart2(harness::T& t);

}  // namespace day22
