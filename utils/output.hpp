// The process's one standard output stream, shared by the check runner and the
// solvers. It behaves as unbuffered output: on a terminal every call reaches it at
// once; otherwise bytes may wait in a buffer, which is flushed before anything is
// written to standard error and before the process ends by any path.
#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace utils {

// Writes `text` to standard output as it is. A failed write is a stop; a reader
// that went away ends the process quietly, as a broken pipe does.
void Print(std::string_view text);

// Writes one line: the values in order, separated by single spaces, integers in
// decimal and texts unchanged, then a newline. Println(3, ":", 7) writes "3 : 7\n".
template <typename... Values>
void Println(const Values&... values);

// Flushes standard output, then writes `text` to standard error.
void PrintErr(std::string_view text);

// Writes out what standard output holds.
void FlushStdout();

// From now on, what would go to standard error goes to standard output instead.
void JoinStderrToStdout();

// Writes `out` to standard output and `err` to standard error, and ends the process
// with `status` at once. Safe to call from any thread; the first caller wins and
// any later one waits for the end.
[[noreturn]] void ExitProcess(int status, std::string_view out, std::string_view err);

namespace detail {

template <typename V>
void appendValue(std::string& line, const V& value) {
  if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool> && !std::is_same_v<V, char>) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, end);
  } else {
    static_assert(std::is_convertible_v<const V&, std::string_view>,
                  "Println writes integers and texts");
    line += std::string_view(value);
  }
}

}  // namespace detail

template <typename... Values>
void Println(const Values&... values) {
  std::string line;
  bool first = true;
  ((line += first ? "" : " ", first = false, detail::appendValue(line, values)), ...);
  line += '\n';
  Print(line);
}

}  // namespace utils
