// The solve programs' shell in-process: a command line that a process cannot be
// handed (without even the program's name), and the version that CMake sets.
#include "solve/solve.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solve/options.hpp"
#include "utils/output.hpp"

namespace {

solve::Solution unused(std::string_view, const workers::Request&) {
  ADD_FAILURE() << "a solver ran";
  return {};
}

constexpr solve::Program kProgram{
    .name = "test-solve",
    .input = "the input",
    .explained = "nothing",
    .validateInput = [](std::string_view) -> std::optional<solve::InputError> { return {}; },
    .parts = {{{.solve = unused, .traced = nullptr}, {.solve = unused, .traced = nullptr}}},
};

struct Ran {
  std::string out, err;
  int status = -1;
};

// solve::Main of kProgram on `args`, the program's name first, with its output kept.
Ran mainOf(std::vector<std::string> args) {
  Ran run;
  utils::TextSink outSink(run.out), errSink(run.err);
  utils::Stream out(outSink, utils::Stream::Mode::writeThrough, 0);
  utils::Stream err(errSink, utils::Stream::Mode::writeThrough, 0);
  const utils::ScopedStreams scoped(out, err);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  run.status = solve::Main(kProgram, static_cast<int>(args.size()), argv.data());
  return run;
}

TEST(Main, WithoutArgumentsGivesTheUsageAndRefuses) {
  const Ran run = mainOf({});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, solve::Usage(kProgram));
}

TEST(Main, PrintsTheProjectsVersion) {
  const Ran run = mainOf({"test-solve", "--version", "--bogus"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "test-solve (" PROJECT_NAME ") " PROJECT_VERSION "\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
