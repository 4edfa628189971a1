// ParseInt, MustAtoi and ParseUint against an independent reading of the same
// text: an optional sign (none for ParseUint), then digits read by std::from_chars,
// then the int64 (uint64) range. The quoted text in a refusal is read back on its
// own terms: it must stand for exactly the input, each escape in the form its
// character calls for, and a character whose Unicode category this file knows
// written raw only when it can be printed.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "require.hpp"
#include "utils/atoi.hpp"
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

struct Utf8Char {
  char32_t codePoint = 0;
  std::size_t size = 0;
};

// The well-formed UTF-8 character at the start of a non-empty `s`, if there is one:
// decoded by its bit patterns, then refused when a shorter form would do, when it
// is a surrogate or when it lies past U+10FFFF.
std::optional<Utf8Char> utf8At(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  const std::size_t size = b0 < 0x80             ? 1
                           : (b0 & 0xE0) == 0xC0 ? 2
                           : (b0 & 0xF0) == 0xE0 ? 3
                           : (b0 & 0xF8) == 0xF0 ? 4
                                                 : 0;
  if (size == 0 || s.size() < size) return std::nullopt;
  char32_t cp = size == 1 ? b0 : b0 & (0x7Fu >> size);
  for (std::size_t i = 1; i < size; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[size] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Char{cp, size};
}

struct Span {
  char32_t first, last;
};

bool within(char32_t cp, std::initializer_list<Span> spans) {
  for (const Span& span : spans) {
    if (cp >= span.first && cp <= span.last) return true;
  }
  return false;
}

// Characters that cannot be printed, by kind: controls (Cc), separators other than
// the ASCII space (Zs, Zl, Zp), format characters (Cf), private use (Co),
// noncharacters and unassigned code points (Cn). Not every one, but each kind.
bool knownUnprintable(char32_t cp) {
  if ((cp & 0xFFFE) == 0xFFFE) return true;  // the last two of every plane
  return within(cp,
                {{0x00, 0x1F},       {0x7F, 0x9F},       {0xA0, 0xA0},       {0x1680, 0x1680},
                 {0x2000, 0x200A},   {0x2028, 0x2029},   {0x202F, 0x202F},   {0x205F, 0x205F},
                 {0x3000, 0x3000},   {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},
                 {0x6DD, 0x6DD},     {0x70F, 0x70F},     {0x180E, 0x180E},   {0x200B, 0x200F},
                 {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},
                 {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
                 {0xE0020, 0xE007F}, {0xE000, 0xF8FF},   {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD},
                 {0xFDD0, 0xFDEF},   {0x378, 0x379},     {0x40000, 0xDFFFF}});
}

// Letters, marks, numbers, punctuation and symbols from several scripts and planes.
bool knownPrintable(char32_t cp) {
  return within(cp, {{0x21, 0x7E},
                     {0xA1, 0xAC},
                     {0xAE, 0x17F},
                     {0x391, 0x3A1},
                     {0x4E00, 0x9FFF},
                     {0xAC00, 0xD7A3},
                     {0xFE00, 0xFE0F},
                     {0x1F600, 0x1F64F},
                     {0x20000, 0x2A6DF},
                     {0xE0100, 0xE01EF}});
}

std::optional<char32_t> lowerHex(std::string_view digits) {
  char32_t value = 0;
  for (const char c : digits) {
    const std::size_t d = std::string_view("0123456789abcdef").find(c);
    if (d == std::string_view::npos) return std::nullopt;
    value = value * 16 + static_cast<char32_t>(d);
  }
  return value;
}

// Checks that `quoted` is `input` between double quotes with exactly the escapes
// that its characters call for.
void requireQuoting(std::string_view quoted, std::string_view input) {
  const auto require = [&](bool ok, std::string_view what) { fuzz::Require(ok, what, input); };
  require(quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"',
          "the text is between double quotes");
  std::string_view q = quoted.substr(1, quoted.size() - 2);
  std::string_view s = input;
  constexpr std::string_view kShort = "\"\\abfnrtv";
  constexpr std::string_view kShortMeans = "\"\\\a\b\f\n\r\t\v";
  while (!s.empty()) {
    require(!q.empty(), "the quoting holds every character");
    const std::optional<Utf8Char> c = utf8At(s);
    const auto b = static_cast<unsigned char>(s[0]);
    if (q[0] != '\\') {
      require(c.has_value() && q.substr(0, c->size) == s.substr(0, c->size),
              "a character written raw is the input's next character");
      if (c->size == 1) {
        require(b >= 0x20 && b < 0x7F && b != '"' && b != '\\',
                "only printable ASCII other than \" and \\ is written raw");
      } else {
        require(!knownUnprintable(c->codePoint), "a character written raw can be printed");
      }
      q.remove_prefix(c->size);
      s.remove_prefix(c->size);
      continue;
    }
    require(q.size() >= 2, "an escape is complete");
    const char kind = q[1];
    if (const std::size_t at = kShort.find(kind); at != std::string_view::npos) {
      require(s[0] == kShortMeans[at], "a short escape stands for the input's next byte");
      q.remove_prefix(2);
      s.remove_prefix(1);
      continue;
    }
    const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
    require(digits != 0, "an escape is one of \\\" \\\\ \\a \\b \\f \\n \\r \\t \\v \\x \\u \\U");
    require(q.size() >= 2 + digits, "an escape has all its digits");
    const std::optional<char32_t> value = lowerHex(q.substr(2, digits));
    require(value.has_value(), "an escape's digits are lowercase hexadecimal");
    q.remove_prefix(2 + digits);
    if (kind == 'x') {
      require(*value == b, "\\x stands for the input's next byte");
      if (b < 0x80) {
        require((b < 0x20 || b == 0x7F) &&
                    kShortMeans.find(static_cast<char>(b)) == std::string_view::npos,
                "\\x is used for the ASCII controls without a short escape");
      } else {
        require(!c.has_value(), "\\x is used for a byte that begins no character");
      }
      s.remove_prefix(1);
      continue;
    }
    require(c.has_value() && c->size > 1 && c->codePoint == *value,
            "\\u and \\U stand for the input's next character");
    require((kind == 'u') == (*value <= 0xFFFF), "\\u up to U+FFFF, \\U past it");
    require(!knownPrintable(*value), "a character that can be printed is not escaped");
    s.remove_prefix(c->size);
  }
  require(q.empty(), "the quoting holds nothing beyond the input");
}

// Checks that `err` is the refusal "NAME: parsing %q: reason" of `s`.
void requireRefusal(const std::optional<utils::Error>& err, std::string_view name,
                    std::string_view reason, std::string_view s) {
  fuzz::Require(err.has_value(), "a refused text gives an error", s);
  const std::string& text = err->text;
  const std::string prefix = std::string(name) + ": parsing ";
  const std::string suffix = ": " + std::string(reason);
  fuzz::Require(text.size() >= prefix.size() + suffix.size() && text.starts_with(prefix) &&
                    text.ends_with(suffix),
                "the error names the conversion and its reason", s);
  requireQuoting(
      std::string_view(text).substr(prefix.size(), text.size() - prefix.size() - suffix.size()), s);
}

void checkUnsigned(std::string_view s) {
  const ExpectedUnsigned want = expectUnsigned(s);
  const utils::ParseUintResult got = utils::ParseUint(s);
  if (want.ok) {
    fuzz::Require(!got.err, "ParseUint accepts a text of digits in range", s);
    fuzz::Require(got.value == want.value, "ParseUint gives the text's value", s);
    return;
  }
  requireRefusal(got.err, "ParseUint", want.reason, s);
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
  requireRefusal(got.err, "ParseInt", want.reason, s);
  const std::string& text = got.err->text;
  try {
    (void)utils::MustAtoi(s);
    fuzz::Require(false, "MustAtoi stops on a refused text", s);
  } catch (const utils::Stop& stop) {
    const auto* err = std::get_if<utils::Error>(&stop.value());
    fuzz::Require(err != nullptr && err->text == text, "MustAtoi stops with ParseInt's error", s);
  }
  return 0;
}
