/*
 * Converts between UTF-8 bytes and code points, keeping no state between calls. A rejected
 * sequence yields U+FFFD with size 1, so a caller advancing by size retries at the very next byte.
 */
#include "utils/utf8.hpp"

namespace utils {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

constexpr bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Rune DecodeRune(std::string_view text) {
  // Where char is signed, bytes from 0x80 up would be negative without this cast and pass the
  // ASCII test.
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80) return {b0, 1, true};

  // Lead byte: sequence length, the payload bits, and the allowed range of the
  // second byte (which rules out overlong forms, surrogates and values past U+10FFFF).
  std::size_t size = 0;
  char32_t cp = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    size = 2, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    size = 3, cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    size = 4, cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {kReplacement, 1, false};
  }
  // Must precede the reads below, which index up to size - 1.
  if (text.size() < size) return {kReplacement, 1, false};

  const auto b1 = static_cast<unsigned char>(text[1]);
  if (b1 < lo || b1 > hi) return {kReplacement, 1, false};
  // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
  cp = (cp << 6) | (b1 & 0x3F);
  for (std::size_t i = 2; i < size; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (!isContinuation(b)) return {kReplacement, 1, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, size, true};
}

EncodedRune EncodeRune(char32_t cp) {
  // Replacing before the length is chosen sends U+FFFD through the three-byte branch, giving EF BF
  // BD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  const auto byte = [](char32_t bits) {
    return static_cast<char>(static_cast<unsigned char>(bits));
  };
  EncodedRune rune;
  if (cp < 0x80) {
    rune.bytes_ = {byte(cp)};
    rune.size_ = 1;
  } else if (cp < 0x800) {
    rune.bytes_ = {byte(0xC0 | (cp >> 6)), byte(0x80 | (cp & 0x3F))};
    rune.size_ = 2;
  } else if (cp < 0x10000) {
    rune.bytes_ = {byte(0xE0 | (cp >> 12)), byte(0x80 | ((cp >> 6) & 0x3F)),
                   byte(0x80 | (cp & 0x3F))};
    rune.size_ = 3;
  } else {
    rune.bytes_ = {byte(0xF0 | (cp >> 18)), byte(0x80 | ((cp >> 12) & 0x3F)),
                   byte(0x80 | ((cp >> 6) & 0x3F)), byte(0x80 | (cp & 0x3F))};
    rune.size_ = 4;
  }
  return rune;
}

// The view points into the temporary EncodedRune, which lives until the full expression ends,
// after the append has copied the bytes.
void AppendRune(std::string& out, char32_t cp) { out += std::string_view(EncodeRune(cp)); }

}  // namespace utils
