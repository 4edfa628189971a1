// A stop: the program's one way of failing. It is thrown as utils::Stop, which no
// solver or utility catches; the check runner turns it into the report and status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "utils/call_stack.hpp"

namespace utils {

// An operation's report of its failure. "No error" is std::nullopt, which is
// distinct from an Error whose text is empty.
struct Error {
  std::string text;
  bool operator==(const Error&) const = default;
};

// What a stop carries: an error, or a short fixed text such as "invalid x".
using StopValue = std::variant<Error, std::string>;

// The exception that carries a stop. It records the call stack where it was made,
// so the report can show where the stop happened even after unwinding.
class Stop {
 public:
  // Not inlined, so that the caller's frame is where the trace of the stop begins.
  [[gnu::noinline]] explicit Stop(StopValue value);

  const StopValue& value() const { return value_; }
  // The error's own text, or the fixed text itself.
  std::string_view text() const;
  // The calls active when the stop was made, from the one that made it outward.
  const Frames& frames() const { return frames_; }

 private:
  StopValue value_;
  Frames frames_;
};

// Stops the program with `value`.
[[noreturn]] void Panic(StopValue value);

// Returns at once when `err` is absent; otherwise stops with that very error.
void PanicOnErr(const std::optional<Error>& err);

// Stops with an index failure, whose text names the index and the list's length.
[[noreturn]] void PanicIndex(std::int64_t index, std::size_t length);

// Element `i` of `list`, or an index failure when `i` is outside it.
template <typename List>
constexpr decltype(auto) At(List&& list, std::int64_t i) {
  const auto length = std::size(list);
  if (i < 0 || static_cast<std::uint64_t>(i) >= length) PanicIndex(i, length);
  return list[static_cast<std::size_t>(i)];
}

}  // namespace utils
