// FormatDuration and ParseDuration: every int64 count of nanoseconds (the first 8
// input bytes) survives formatting and reading back; any text (the whole input)
// either is refused with a ParseDuration error or gives a value that survives it
// too; and one number made of the input's bytes, with a fraction of any length, is
// read as an independent exact reading gives it (schoolbook multiplication of the
// decimal digits by the unit, truncated at the point).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "harness/parse/duration.hpp"
#include "require.hpp"
#include "utils/quote.hpp"

namespace {

void checkRoundTrip(harness::Duration d, std::string_view input) {
  const std::string text = harness::FormatDuration(d);
  const harness::DurationResult back = harness::ParseDuration(text);
  fuzz::Require(!back.err, "a formatted duration is read back", text);
  fuzz::Require(back.value == d, "as the same number of nanoseconds", input);
}

struct Unit {
  std::string_view name;
  std::string_view nanoseconds;  // in decimal, as the multiplication takes it
};

constexpr std::array<Unit, 8> kUnits{{{"ns", "1"},
                                      {"us", "1000"},
                                      {"\xC2\xB5s", "1000"},
                                      {"\xCE\xBCs", "1000"},
                                      {"ms", "1000000"},
                                      {"s", "1000000000"},
                                      {"m", "60000000000"},
                                      {"h", "3600000000000"}}};

// The whole part of whole.fraction × unit, or nothing when it exceeds `limit`.
std::optional<std::uint64_t> exactNanoseconds(std::string_view whole, std::string_view fraction,
                                              std::string_view unit, std::uint64_t limit) {
  const std::string digits = std::string(whole) + std::string(fraction);
  // product[i] is the digit of weight 10^i.
  std::vector<unsigned> product(digits.size() + unit.size() + 1, 0);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    for (std::size_t j = 0; j < unit.size(); ++j) {
      const std::size_t weight = (digits.size() - 1 - i) + (unit.size() - 1 - j);
      product[weight] +=
          static_cast<unsigned>(digits[i] - '0') * static_cast<unsigned>(unit[j] - '0');
    }
  }
  for (std::size_t i = 0; i + 1 < product.size(); ++i) {
    product[i + 1] += product[i] / 10;
    product[i] %= 10;
  }
  // Dropping the fraction's digits truncates to whole nanoseconds.
  std::uint64_t value = 0;
  for (std::size_t i = product.size(); i-- > fraction.size();) {
    if (value > (limit - product[i]) / 10) return std::nullopt;
    value = value * 10 + product[i];
  }
  return value;
}

// One number from the input's bytes: a unit, a sign, how many of the digits come
// before the point, whether there is a point, then the digits themselves.
void checkExactReading(std::span<const std::uint8_t> bytes, std::string_view input) {
  if (bytes.size() < 3) return;
  const Unit& unit = kUnits[bytes[0] % kUnits.size()];
  const int sign = bytes[1] % 3;  // none, "-", "+"
  const bool point = (bytes[1] / 3) % 2 == 0;
  std::string digits;
  for (const std::uint8_t b : bytes.subspan(3)) digits += static_cast<char>('0' + b % 10);
  const std::size_t wholeDigits = std::min<std::size_t>(bytes[2] % 32, digits.size());
  const std::string_view whole = std::string_view(digits).substr(0, wholeDigits);
  const std::string_view fraction =
      point ? std::string_view(digits).substr(wholeDigits) : std::string_view();

  std::string text = sign == 1 ? "-" : sign == 2 ? "+" : "";
  text += whole;
  if (point) text += "." + std::string(fraction);
  text += unit.name;

  const harness::DurationResult got = harness::ParseDuration(text);
  if (whole.empty() && fraction.empty()) {
    fuzz::Require(got.err.has_value(), "a unit without a number is refused", text);
    return;
  }
  const std::uint64_t limit = (std::uint64_t{1} << 63) - (sign == 1 ? 0 : 1);
  const std::optional<std::uint64_t> want =
      exactNanoseconds(whole, fraction, unit.nanoseconds, limit);
  if (!want) {
    fuzz::Require(
        got.err && got.err->text == "ParseDuration: invalid duration " + utils::Quote(text),
        "a number past the range is an invalid duration", text);
    return;
  }
  fuzz::Require(!got.err, "a number in range is read", text);
  const auto count =
      sign == 1 ? static_cast<std::int64_t>(0 - *want) : static_cast<std::int64_t>(*want);
  fuzz::Require(got.value.count() == count, "exactly, to the truncated nanosecond", text);
  checkRoundTrip(got.value, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (size >= sizeof(std::int64_t)) {
    std::int64_t count = 0;
    std::memcpy(&count, data, sizeof count);
    checkRoundTrip(harness::Duration(count), input);
  }
  const harness::DurationResult parsed = harness::ParseDuration(input);
  if (parsed.err) {
    fuzz::Require(parsed.err->text.starts_with("ParseDuration: "), "a refusal names ParseDuration",
                  input);
  } else {
    checkRoundTrip(parsed.value, input);
  }
  checkExactReading(std::span(data, size), input);
  return 0;
}
