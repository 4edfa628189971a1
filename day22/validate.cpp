#include "day22/validate.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "utils/atoi.hpp"
#include "utils/quote.hpp"
#include "utils/split.hpp"

namespace day22 {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where `line` stops being an optional sign and one or more digits, the form that the
// solvers read (at its end where no digit follows the sign); none where it is so.
std::optional<std::size_t> first_fault(std::string_view line) {
  const std::size_t sign = line.starts_with('+') || line.starts_with('-') ? 1 : 0;
  const std::string_view digits = line.substr(sign);
  if (digits.empty()) return sign;
  const auto bad = std::ranges::find_if_not(digits, is_digit);
  if (bad == digits.end()) return std::nullopt;
  return sign + static_cast<std::size_t>(bad - digits.begin());
}

// Whether byte `i` of `text` continues a UTF-8 character begun before it.
bool continues(std::string_view text, std::size_t i) {
  return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xc0) == 0x80;
}

// `line` quoted for a message: whole where it is short, otherwise kExcerptBytes of it
// from `fault` (from the start where `fault` lies among the first of them), and the
// rest of a character that they cut, with where they are and how long the line is.
// A fault is a line's first byte that is not a digit, so it begins a character.
std::string quoted_line(std::string_view line, std::size_t fault) {
  if (line.size() <= kShownBytes) return utils::Quote(line);
  const std::size_t begin = fault < kExcerptBytes ? 0 : fault;
  std::size_t end = std::min(begin + kExcerptBytes, line.size());
  for (int moved = 0; moved < 3 && continues(line, end); ++moved) ++end;
  return (begin > 0 ? "..." : "") + utils::Quote(line.substr(begin, end - begin)) +
         (end < line.size() ? "..." : "") + " (bytes " + std::to_string(begin + 1) + " to " +
         std::to_string(end) + " of " + std::to_string(line.size()) + ")";
}

}  // namespace

std::optional<std::string> ValidateSecret(std::string_view line) {
  if (line.empty()) return "empty line";
  if (const std::optional<std::size_t> fault = first_fault(line)) {
    return quoted_line(line, *fault) + " is not a decimal number";
  }
  if (utils::ParseInt(line).err) {
    return quoted_line(line, 0) + " is out of range (" +
           std::to_string(std::numeric_limits<std::int64_t>::min()) + " to " +
           std::to_string(std::numeric_limits<std::int64_t>::max()) + ")";
  }
  return std::nullopt;
}

std::optional<SecretsFault> ValidateSecrets(std::string_view input) {
  if (input.empty()) return SecretsFault{1, std::string(kEmptyInput)};
  std::int64_t number = 0;
  for (const std::string_view line : utils::SplitAt(input, "\n")) {
    ++number;
    if (std::optional<std::string> what = ValidateSecret(line)) {
      return SecretsFault{number, std::move(*what)};
    }
  }
  return std::nullopt;
}

}  // namespace day22
