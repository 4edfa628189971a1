// The solve programs' shell in-process, for the command lines that a process test
// cannot hand over: a program started without even its name.
#include "solve/solve.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "solve/options.hpp"
#include "utils/output.hpp"

namespace {

std::int64_t unused(std::string_view) {
  ADD_FAILURE() << "a solver ran";
  return 0;
}

constexpr solve::Program kProgram{
    .name = "test-solve",
    .input = "the input",
    .traces = false,
    .validateInput = [](std::string_view) -> std::optional<solve::InputError> { return {}; },
    .parts = {unused, unused},
};

TEST(Main, WithoutArgumentsGivesTheUsageAndRefuses) {
  std::string out, err;
  int status = -1;
  {
    utils::Stream outStream(out), errStream(err);
    const utils::ScopedStreams scoped(outStream, errStream);
    char* argv[] = {nullptr};
    status = solve::Main(kProgram, 0, argv);
  }
  EXPECT_EQ(status, 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, solve::Usage(kProgram));
}

}  // namespace
