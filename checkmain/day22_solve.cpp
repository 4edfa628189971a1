// day22-solve: the secret-sequence solver's answers for starting values of the
// user's own.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "day22/day22.hpp"
#include "solve/solve.hpp"
#include "utils/atoi.hpp"
#include "utils/quote.hpp"
#include "utils/split.hpp"

namespace {

// An optional sign and one or more digits, the form that the solvers read.
bool isDecimal(std::string_view line) {
  if (line.starts_with('+') || line.starts_with('-')) line.remove_prefix(1);
  return !line.empty() && std::ranges::all_of(line, [](char c) { return c >= '0' && c <= '9'; });
}

// Every line one decimal number in the range that the solvers read.
std::optional<solve::InputError> checkSecrets(std::string_view input) {
  if (input.empty()) return solve::InputError{1, 0, "empty input"};
  std::int64_t number = 0;
  for (const std::string_view line : utils::SplitAt(input, "\n")) {
    ++number;
    if (line.empty()) return solve::InputError{number, 0, "empty line"};
    if (!isDecimal(line)) {
      return solve::InputError{number, 0, utils::Quote(line) + " is not a decimal number"};
    }
    if (utils::ParseInt(line).err) {
      return solve::InputError{number, 0,
                               utils::Quote(line) + " is out of range (" +
                                   std::to_string(std::numeric_limits<std::int64_t>::min()) +
                                   " to " +
                                   std::to_string(std::numeric_limits<std::int64_t>::max()) + ")"};
    }
  }
  return std::nullopt;
}

constexpr solve::Program kProgram{
    .name = "day22-solve",
    .input = "the starting values",
    .traces = false,
    .check = checkSecrets,
    .parts = {day22::Part1, day22::Part2},
};

}  // namespace

int main(int argc, char** argv) { return solve::Main(kProgram, argc, argv); }
