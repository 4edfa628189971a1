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

// What is wrong with one line, which holds no "\n", as ValidateSecrets says it; none
// when the solvers take it. A line of more than kShownBytes is quoted in part: the
// kExcerptBytes from the start, or from where it stops being a decimal number, with
// where those are and the line's length.
std::optional<std::string> ValidateSecret(std::string_view line);

inline constexpr std::size_t kShownBytes = 40;
inline constexpr std::size_t kExcerptBytes = 32;

// What is wrong with the empty input.
inline constexpr std::string_view kEmptyInput = "empty input";

}  // namespace day22
