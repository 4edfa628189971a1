// Running a program's check table: flags, one thread per check, result lines, the
// verdict and the exit status.
#pragma once

#include <span>

#include "harness/check/check.hpp"
#include "harness/parse/program.hpp"

namespace harness {

// A started harness, ready to read its flags and run.
class M {
 public:
  M(const Program& program, std::span<const Check> tests) : program_(program), tests_(tests) {}

  // Reads the flags from `argv`, runs the selected checks and returns the exit
  // status: 0 all passed, 1 a check failed or a pattern was invalid, 2 a flag
  // error. A stop inside a check and the timeout end the process with status 2.
  // Called by main itself, whose call the runner's traces end at.
  [[gnu::noinline]] int Run(int argc, const char* const* argv);

 private:
  friend int Main(const Program&, std::span<const Check>, int, const char* const*);
  int run(int argc, const char* const* argv);

  const Program& program_;
  std::span<const Check> tests_;
};

// Starts the harness with the program's tables. This harness runs checks only:
// the other three tables must be empty.
M MainStart(const Program& program, std::span<const Check> tests,
            std::span<const Benchmark> benchmarks, std::span<const FuzzTarget> fuzzTargets,
            std::span<const Example> examples);

// All that a check program's main does: starts the harness with the program's check
// table (and no benchmarks, fuzz targets or examples), runs it on the command line
// and returns the exit status. Called by main itself, whose call the runner's traces
// end at.
[[gnu::noinline]] int Main(const Program& program, std::span<const Check> tests, int argc,
                           const char* const* argv);

}  // namespace harness
