#include "utils/quote.hpp"

#include <algorithm>
#include <cstddef>

#include "utils/printable.hpp"
#include "utils/utf8.hpp"

namespace utils {
namespace {

constexpr std::string_view kHex = "0123456789abcdef";

// `prefix`, then `value` as `digits` lowercase hexadecimal digits.
void appendHex(std::string& out, std::string_view prefix, char32_t value, int digits) {
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// An ASCII character that is written as it is.
constexpr bool isPlain(char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; }

// The escape of an ASCII character that is not plain.
void appendAsciiEscape(std::string& out, unsigned char b) {
  switch (b) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\a':
      out += "\\a";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\v':
      out += "\\v";
      break;
    default:
      appendHex(out, "\\x", b, 2);
  }
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  while (!s.empty()) {
    // Runs of plain ASCII are copied whole, without decoding or a table lookup.
    const auto plain =
        static_cast<std::size_t>(std::find_if_not(s.begin(), s.end(), isPlain) - s.begin());
    out.append(s.substr(0, plain));
    s.remove_prefix(plain);
    if (s.empty()) break;

    const auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80) {
      appendAsciiEscape(out, b);
      s.remove_prefix(1);
      continue;
    }
    const Rune rune = DecodeRune(s);
    if (!rune.valid) {
      appendHex(out, "\\x", b, 2);
    } else if (IsPrint(rune.codePoint)) {
      out.append(s.substr(0, rune.size));
    } else if (rune.codePoint <= 0xFFFF) {
      appendHex(out, "\\u", rune.codePoint, 4);
    } else {
      appendHex(out, "\\U", rune.codePoint, 8);
    }
    s.remove_prefix(rune.size);
  }
  out += '"';
  return out;
}

}  // namespace utils
