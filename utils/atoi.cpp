#include "utils/atoi.hpp"

#include <string>

#include "utils/quote.hpp"

namespace utils {
namespace {

Error parseError(std::string_view s, std::string_view reason) {
  std::string text = "ParseInt: parsing ";
  text += Quote(s);
  text += ": ";
  text += reason;
  return Error{std::move(text)};
}

}  // namespace

ParseIntResult ParseInt(std::string_view s) {
  std::string_view digits = s;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty()) return {0, parseError(s, "invalid syntax")};

  // Accumulate the magnitude as unsigned so that -2^63 fits; a magnitude past the
  // limit is remembered but the scan goes on, since a later bad byte is a syntax error.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (const char ch : digits) {
    if (ch < '0' || ch > '9') return {0, parseError(s, "invalid syntax")};
    const auto digit = static_cast<std::uint64_t>(ch - '0');
    if (overflow || magnitude > (limit - digit) / 10) {
      overflow = true;
      continue;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (overflow) return {0, parseError(s, "value out of range")};
  const auto value =
      negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return {value, std::nullopt};
}

std::int64_t MustAtoi(std::string_view s) {
  const auto [value, err] = ParseInt(s);
  PanicOnErr(err);
  return value;
}

}  // namespace utils
