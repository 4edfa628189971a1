// The check harness: all that a check program's main and its checks include.
//
//   constexpr harness::Check tests[] = {{"TestPart1", day22::TestPart1}, ...};
//   int main(int argc, char** argv) { return harness::Main(program, tests, argc, argv); }
//
// Its three libraries, one folder each: parse/ reads the command line (flags,
// durations, patterns), check/ is what a check uses (the handle T and Equal), run/
// runs a check table and ends the process.
#pragma once

#include "harness/check/check.hpp"
#include "harness/check/equal.hpp"
#include "harness/parse/program.hpp"
#include "harness/run/run.hpp"
