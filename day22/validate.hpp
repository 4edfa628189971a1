// The check of starting values given by a user, before the solver takes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace day22 {

// Which line of an input first goes wrong, counted from 1, and how.
struct SecretsFault {
  std::int64_t line = 1;
  std::string what;  // such as `"12 " is not a decimal number`
};

// The first line of `input` that Part1 and Part2 would stop on: every line must be
// an optional sign and decimal digits, in the signed 64-bit range, and the empty
// input has one empty line. `input` holds no "\r\n" and no final newline. None
// when the solvers take every line.
std::optional<SecretsFault> ValidateSecrets(std::string_view input);

}  // namespace day22
