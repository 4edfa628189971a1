// The solvers print their traces on standard output, so the benchmarks send it to
// /dev/null and write their own report to standard error.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <iostream>

int main(int argc, char** argv) {
  std::cout.rdbuf(std::cerr.rdbuf());
  const int devNull = ::open("/dev/null", O_WRONLY);
  if (devNull < 0 || ::dup2(devNull, STDOUT_FILENO) < 0) return 1;
  ::close(devNull);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
