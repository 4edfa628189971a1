#include "utils/quote.hpp"

#include "utils/utf8.hpp"

namespace utils {
namespace {

constexpr std::string_view kHex = "0123456789abcdef";

void appendHex(std::string& out, std::string_view prefix, unsigned value) {
  out += prefix;
  out += kHex[(value >> 4) & 0xF];
  out += kHex[value & 0xF];
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  while (!s.empty()) {
    const Rune rune = DecodeRune(s);
    const auto b = static_cast<unsigned char>(s[0]);
    if (!rune.valid) {
      appendHex(out, "\\x", b);
    } else if (rune.size > 1) {
      // C1 controls (U+0080 to U+009F) cannot be printed either.
      if (rune.codePoint < 0xA0) {
        appendHex(out, "\\u00", rune.codePoint);
      } else {
        out.append(s.substr(0, rune.size));
      }
    } else {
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
          if (b < 0x20 || b == 0x7F) {
            appendHex(out, "\\x", b);
          } else {
            out += static_cast<char>(b);
          }
      }
    }
    s.remove_prefix(rune.size);
  }
  out += '"';
  return out;
}

}  // namespace utils
