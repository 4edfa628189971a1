/*
 * Finds the first bad line by reading the input in order and returning at once. Each line is
 * tested for emptiness, then form, then range, so the message names the first rule it breaks.
 */
#include "day22/validate.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "utils/atoi.hpp"
#include "utils/quote.hpp"
#include "utils/split.hpp"

namespace day22 {
namespace {

// An optional sign and one or more digits, the form that the solvers read.
bool is_decimal(std::string_view line) {
  // Only one sign is dropped, so "+-5" fails on its second sign and a lone "-" fails for having no
  // digits left.
  if (line.starts_with('+') || line.starts_with('-')) line.remove_prefix(1);
  return !line.empty() && std::ranges::all_of(line, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<SecretsFault> ValidateSecrets(std::string_view input) {
  if (input.empty()) return SecretsFault{1, "empty input"};
  std::int64_t number = 0;
  for (const std::string_view line : utils::SplitAt(input, "\n")) {
    ++number;
    if (line.empty()) return SecretsFault{number, "empty line"};
    if (!is_decimal(line)) {
      return SecretsFault{number, utils::Quote(line) + " is not a decimal number"};
    }
    // The form is already settled, so 9223372036854775808, one past the maximum, is reported here.
    if (utils::ParseInt(line).err) {
      return SecretsFault{number,
                          utils::Quote(line) + " is out of range (" +
                              std::to_string(std::numeric_limits<std::int64_t>::min()) + " to " +
                              std::to_string(std::numeric_limits<std::int64_t>::max()) + ")"};
    }
  }
  return std::nullopt;
}

}  // namespace day22
