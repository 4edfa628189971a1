// ParseInt, MustAtoi and ParseUint against an independent reading of the same
// text: an optional sign (none for ParseUint), then digits read by std::from_chars,
// then the int64 (uint64) range.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include "require.hpp"
#include "utils/atoi.hpp"
#include "utils/quote.hpp"
#include "utils/stop.hpp"

namespace {

struct Expected {
  bool ok = false;
  std::int64_t value = 0;
  std::string_view reason;  // when not ok
};

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

Expected expect(std::string_view s) {
  std::string_view digits = s;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (!allDigits(digits)) return {false, 0, "invalid syntax"};
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  if (ec == std::errc::result_out_of_range || magnitude > limit) {
    return {false, 0, "value out of range"};
  }
  fuzz::Require(ec == std::errc{} && end == digits.data() + digits.size(),
                "from_chars reads every digit", s);
  if (negative) {
    return {true,
            magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                               : -static_cast<std::int64_t>(magnitude),
            {}};
  }
  return {true, static_cast<std::int64_t>(magnitude), {}};
}

struct ExpectedUnsigned {
  bool ok = false;
  std::uint64_t value = 0;
  std::string_view reason;  // when not ok
};

ExpectedUnsigned expectUnsigned(std::string_view s) {
  if (!allDigits(s)) return {false, 0, "invalid syntax"};
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range) return {false, 0, "value out of range"};
  fuzz::Require(ec == std::errc{} && end == s.data() + s.size(), "from_chars reads every digit", s);
  return {true, value, {}};
}

void checkUnsigned(std::string_view s) {
  const ExpectedUnsigned want = expectUnsigned(s);
  const utils::ParseUintResult got = utils::ParseUint(s);
  if (want.ok) {
    fuzz::Require(!got.err, "ParseUint accepts a text of digits in range", s);
    fuzz::Require(got.value == want.value, "ParseUint gives the text's value", s);
    return;
  }
  const std::string text =
      "ParseUint: parsing " + utils::Quote(s) + ": " + std::string(want.reason);
  fuzz::Require(got.err && got.err->text == text, "ParseUint refuses with its reason", s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  checkUnsigned(s);
  const Expected want = expect(s);
  const utils::ParseIntResult got = utils::ParseInt(s);
  if (want.ok) {
    fuzz::Require(!got.err, "an accepted text gives no error", s);
    fuzz::Require(got.value == want.value, "the value is the text's value", s);
    fuzz::Require(utils::MustAtoi(s) == want.value, "MustAtoi gives the same value", s);
    return 0;
  }
  const std::string text = "ParseInt: parsing " + utils::Quote(s) + ": " + std::string(want.reason);
  fuzz::Require(got.err && got.err->text == text, "a refused text gives the error with its reason",
                s);
  try {
    (void)utils::MustAtoi(s);
    fuzz::Require(false, "MustAtoi stops on a refused text", s);
  } catch (const utils::Stop& stop) {
    const auto* err = std::get_if<utils::Error>(&stop.value());
    fuzz::Require(err != nullptr && err->text == text, "MustAtoi stops with ParseInt's error", s);
  }
  return 0;
}
