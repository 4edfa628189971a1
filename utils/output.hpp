// Printing to the process's standard output and standard error, through the streams
// that utils::Stdout and utils::Stderr name. On a terminal every call reaches standard
// output at once; otherwise bytes may wait in the stream's buffer, which is written
// out before anything goes to standard error and at every end of the process.
#pragma once

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "utils/integer.hpp"
#include "utils/std_streams.hpp"

namespace utils {

// Writes `text` to standard output as it is.
inline void Print(std::string_view text) { Stdout().Write({&text, 1}); }

// Writes the texts one after another, as one call.
inline void PrintAll(std::initializer_list<std::string_view> texts) { Stdout().Write(texts); }

// One line: the values in order, separated by single spaces, integers in decimal
// and texts unchanged, then a newline. Line(3, ":", 7).text() is "3 : 7\n". Short
// lines, such as a trace's step lines, are built in place.
class Line {
 public:
  template <typename... Values>
  explicit Line(const Values&... values);

  std::string_view text() const {
    return large_.empty() ? std::string_view(small_, size_) : large_;
  }

 private:
  char small_[256];
  std::size_t size_ = 0;
  std::string large_;
};

// Writes Line(values...).
template <typename... Values>
void Println(const Values&... values) {
  Print(Line(values...).text());
}

// Writes out what standard output holds, then writes `text` to standard error.
void PrintErr(std::string_view text);

// Writes out what standard output holds.
void FlushStdout();

namespace detail {

// The most bytes that `value` takes in a line: 20 covers every 64-bit integer.
template <typename V>
std::size_t maxLength(const V& value) {
  if constexpr (Integer<V>) {
    return 20;
  } else if constexpr (std::is_array_v<V>) {
    return std::size(value);  // a literal such as ":"; its NUL makes this an upper bound
  } else {
    static_assert(std::is_convertible_v<const V&, std::string_view>,
                  "Println writes integers and texts");
    return std::string_view(value).size();
  }
}

template <typename V>
char* appendValue(char* out, const V& value) {
  if constexpr (Integer<V>) {
    return std::to_chars(out, out + 20, value).ptr;
  } else if constexpr (std::is_array_v<V>) {
    // The text ends at its first NUL, which for a literal the compiler finds.
    return std::copy(value, std::find(value, value + std::size(value), '\0'), out);
  } else {
    const std::string_view text(value);
    return std::copy(text.begin(), text.end(), out);
  }
}

// Writes the line into `out`, which has room for it, and returns its length.
template <typename... Values>
std::size_t writeLine(char* out, const Values&... values) {
  char* end = out;
  [[maybe_unused]] bool first = true;  // unread for a line of no values
  ((end = first ? end : (*end = ' ', end + 1), first = false, end = appendValue(end, values)), ...);
  *end++ = '\n';
  return static_cast<std::size_t>(end - out);
}

}  // namespace detail

// `small_` is written only as far as the line goes: filling it first would cost every
// line of a trace.
template <typename... Values>
Line::Line(const Values&... values) {  // NOLINT(cppcoreguidelines-pro-type-member-init)
  const std::size_t most = (detail::maxLength(values) + ... + 0) + sizeof...(Values) + 1;
  if (most <= sizeof small_) {
    size_ = detail::writeLine(small_, values...);
  } else {
    large_.resize(most);
    large_.resize(detail::writeLine(large_.data(), values...));
  }
}

}  // namespace utils
