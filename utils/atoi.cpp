#include "utils/atoi.hpp"

#include <string>

#include "utils/quote.hpp"

namespace utils {
namespace {

constexpr std::string_view kSyntax = "invalid syntax";
constexpr std::string_view kRange = "value out of range";

struct Digits {
  std::uint64_t value = 0;
  std::string_view refusal;  // empty when the digits were read
};

// Reads one or more ASCII digits as a value no larger than `limit`. A value past the
// limit is remembered but the scan goes on, since a later bad byte is a syntax error.
Digits readDigits(std::string_view digits, std::uint64_t limit) {
  if (digits.empty()) return {0, kSyntax};
  std::uint64_t value = 0;
  bool overflow = false;
  for (const char ch : digits) {
    if (ch < '0' || ch > '9') return {0, kSyntax};
    const auto digit = static_cast<std::uint64_t>(ch - '0');
    if (overflow || value > (limit - digit) / 10) {
      overflow = true;
      continue;
    }
    value = value * 10 + digit;
  }
  if (overflow) return {0, kRange};
  return {value, {}};
}

}  // namespace

Error ParseError(std::string_view name, std::string_view s, std::string_view reason) {
  std::string text(name);
  text += ": parsing ";
  text += Quote(s);
  text += ": ";
  text += reason;
  return Error{std::move(text)};
}

ParseIntResult ParseInt(std::string_view s) {
  std::string_view digits = s;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  // The magnitude is read as unsigned so that -2^63 fits.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  const Digits magnitude = readDigits(digits, limit);
  if (!magnitude.refusal.empty()) return {0, ParseError("ParseInt", s, magnitude.refusal)};
  const auto value = negative ? static_cast<std::int64_t>(0 - magnitude.value)
                              : static_cast<std::int64_t>(magnitude.value);
  return {value, std::nullopt};
}

ParseUintResult ParseUint(std::string_view s) {
  const Digits read = readDigits(s, UINT64_MAX);
  if (!read.refusal.empty()) return {0, ParseError("ParseUint", s, read.refusal)};
  return {read.value, std::nullopt};
}

std::int64_t MustAtoi(std::string_view s) {
  const auto [value, err] = ParseInt(s);
  PanicOnErr(err);
  return value;
}

}  // namespace utils
