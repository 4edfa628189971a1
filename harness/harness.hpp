// The check runner: runs a program's table of checks, each on a thread of its own,
// and reports them through flags, result lines, a verdict and an exit status.
//
//   constexpr harness::Check tests[] = {{"TestPart1", day22::TestPart1}, ...};
//   int main(int argc, char** argv) {
//     auto m = harness::MainStart(program, tests, {}, {}, {});
//     return m.Run(argc, argv);
//   }
#pragma once

#include <span>
#include <string_view>

#include "harness/check.hpp"
#include "harness/equal.hpp"
#include "harness/program.hpp"

namespace harness {

// A started harness, ready to read its flags and run.
class M {
 public:
  M(const Program& program, std::span<const Check> tests) : program_(program), tests_(tests) {}

  // Reads the flags from `argv`, runs the selected checks and returns the exit
  // status: 0 all passed, 1 a check failed or a pattern was invalid. A flag error
  // ends the process with status 2; so do a stop inside a check and the timeout.
  int Run(int argc, const char* const* argv);

 private:
  const Program& program_;
  std::span<const Check> tests_;
};

// Starts the harness with the program's tables. This harness runs checks only:
// the other three tables must be empty.
M MainStart(const Program& program, std::span<const Check> tests,
            std::span<const Benchmark> benchmarks, std::span<const FuzzTarget> fuzzTargets,
            std::span<const Example> examples);

}  // namespace harness
