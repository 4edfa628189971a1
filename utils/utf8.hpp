// UTF-8 decoding and encoding.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace utils {

struct Rune {
  char32_t codePoint = 0;  // the decoded character; U+FFFD for an invalid byte
  std::size_t size = 0;    // bytes taken from the text: 1 to 4, and 1 for an invalid byte
  bool valid = false;      // whether those bytes are one well-formed sequence
};

// Decodes the character at the start of a non-empty `text`. Only well-formed
// sequences count: no overlong forms, no surrogates, nothing above U+10FFFF; a
// byte that does not begin one (also a cut-off sequence) is taken alone.
Rune DecodeRune(std::string_view text);

// One character's UTF-8 bytes, held in place so that encoding allocates nothing.
class EncodedRune {
 public:
  operator std::string_view() const { return {bytes_.data(), size_}; }

 private:
  friend EncodedRune EncodeRune(char32_t codePoint);
  std::array<char, 4> bytes_{};
  std::size_t size_ = 0;
};

// The UTF-8 encoding of `codePoint`; values that are not Unicode scalar values are
// written as U+FFFD.
EncodedRune EncodeRune(char32_t codePoint);

// Appends EncodeRune(codePoint).
void AppendRune(std::string& out, char32_t codePoint);

}  // namespace utils
