#include "harness/parse/duration.hpp"

#include <array>
#include <charconv>
#include <cstdint>

#include "utils/atoi.hpp"
#include "utils/quote.hpp"

namespace harness {
namespace {

struct Unit {
  std::string_view name;
  std::uint64_t nanoseconds;
};

// Longer names first, so "ms" is not read as "m".
constexpr std::array<Unit, 8> kUnits{{{"ns", 1},
                                      {"us", 1'000},
                                      {"\xC2\xB5s", 1'000},  // micro sign
                                      {"\xCE\xBCs", 1'000},  // Greek mu
                                      {"ms", 1'000'000},
                                      {"s", 1'000'000'000},
                                      {"m", 60'000'000'000},
                                      {"h", 3'600'000'000'000}}};

constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63;  // |INT64_MIN|

utils::Error durationError(std::string_view what, std::string_view text) {
  return utils::Error{"ParseDuration: " + std::string(what) + " " + utils::Quote(text)};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the run of digits that `text` begins with.
std::size_t digitRun(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && isDigit(text[n])) ++n;
  return n;
}

// The whole nanoseconds in 0.`digits` of a unit of `unit` nanoseconds, exactly: the
// digits times `unit`, worked from the last digit up, carry the product's whole part
// out of the first. Each carry stays below `unit`, so nothing overflows.
std::uint64_t nanosecondsOf(std::string_view digits, std::uint64_t unit) {
  std::uint64_t carry = 0;
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
    carry = (static_cast<std::uint64_t>(*digit - '0') * unit + carry) / 10;
  }
  return carry;
}

}  // namespace

DurationResult ParseDuration(std::string_view text) {
  const std::string_view original = text;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text == "0") return {};
  if (text.empty()) return {{}, durationError("invalid duration", original)};

  std::uint64_t total = 0;
  while (!text.empty()) {
    // The whole part; one past the unsigned range is too large for any unit.
    const std::size_t wholeDigits = digitRun(text);
    const utils::ParseUintResult whole =
        wholeDigits == 0 ? utils::ParseUintResult{} : utils::ParseUint(text.substr(0, wholeDigits));
    text.remove_prefix(wholeDigits);
    // The fraction's digits, all of them: a long run of nines can carry into a nanosecond.
    std::string_view fraction;
    if (!text.empty() && text[0] == '.') {
      text.remove_prefix(1);
      fraction = text.substr(0, digitRun(text));
      text.remove_prefix(fraction.size());
    }
    if (wholeDigits == 0 && fraction.empty()) {
      return {{}, durationError("invalid duration", original)};
    }

    std::size_t unitLength = 0;
    while (unitLength < text.size() && text[unitLength] != '.' && !isDigit(text[unitLength])) {
      ++unitLength;
    }
    const std::string_view unitName = text.substr(0, unitLength);
    if (unitName.empty()) return {{}, durationError("missing unit in duration", original)};
    const Unit* unit = nullptr;
    for (const Unit& u : kUnits) {
      if (u.name == unitName) unit = &u;
    }
    if (unit == nullptr) {
      return {{},
              utils::Error{"ParseDuration: unknown unit " + utils::Quote(unitName) +
                           " in duration " + utils::Quote(original)}};
    }
    text.remove_prefix(unitLength);

    // whole * unit + the fraction's share of a unit, with every step checked against the limit.
    std::uint64_t part = 0;
    if (whole.err || __builtin_mul_overflow(whole.value, unit->nanoseconds, &part)) {
      return {{}, durationError("invalid duration", original)};
    }
    const std::uint64_t fractional = nanosecondsOf(fraction, unit->nanoseconds);
    if (__builtin_add_overflow(part, fractional, &part) ||
        __builtin_add_overflow(total, part, &total) || total > kMaxMagnitude) {
      return {{}, durationError("invalid duration", original)};
    }
  }
  if (!negative && total == kMaxMagnitude) return {{}, durationError("invalid duration", original)};
  const auto count =
      negative ? static_cast<std::int64_t>(0 - total) : static_cast<std::int64_t>(total);
  return {Duration(count), std::nullopt};
}

namespace {

// Writes `value / 10^digits` with its fraction, trailing zeros dropped, at `out`;
// gives the end of what it wrote.
char* writeScaled(char* out, std::uint64_t value, int digits) {
  std::uint64_t divisor = 1;
  for (int i = 0; i < digits; ++i) divisor *= 10;
  out = std::to_chars(out, out + 20, value / divisor).ptr;
  std::uint64_t rest = value % divisor;
  if (rest == 0) return out;
  while (rest % 10 == 0) rest /= 10, --digits;
  *out++ = '.';
  for (int i = digits - 1; i >= 0; --i, rest /= 10) out[i] = static_cast<char>('0' + rest % 10);
  return out + digits;
}

char* writeText(char* out, std::string_view text) {
  for (const char c : text) *out++ = c;
  return out;
}

}  // namespace

std::size_t WriteDuration(Duration d, std::span<char, kMaxDurationText> text) {
  char* const start = text.data();
  char* out = start;
  const std::int64_t count = d.count();
  if (count == 0) return static_cast<std::size_t>(writeText(out, "0s") - start);
  if (count < 0) *out++ = '-';
  const std::uint64_t ns =
      count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  if (ns < 1'000) {
    out = writeText(std::to_chars(out, out + 20, ns).ptr, "ns");
  } else if (ns < 1'000'000) {
    out = writeText(writeScaled(out, ns, 3), "\xC2\xB5s");
  } else if (ns < 1'000'000'000) {
    out = writeText(writeScaled(out, ns, 6), "ms");
  } else {
    const std::uint64_t hours = ns / 3'600'000'000'000;
    const std::uint64_t minutes = ns / 60'000'000'000 % 60;
    if (hours > 0) out = writeText(std::to_chars(out, out + 20, hours).ptr, "h");
    if (hours > 0 || minutes > 0) out = writeText(std::to_chars(out, out + 20, minutes).ptr, "m");
    out = writeText(writeScaled(out, ns % 60'000'000'000, 9), "s");
  }
  return static_cast<std::size_t>(out - start);
}

std::string FormatDuration(Duration d) {
  std::array<char, kMaxDurationText> text{};
  return std::string(text.data(), WriteDuration(d, text));
}

}  // namespace harness
