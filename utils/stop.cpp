/*
 * Makes and throws stops: the helpers here build their value and end in Panic, where the Stop
 * records its call stack.
 */
#include "utils/stop.hpp"

#include <string>

namespace utils {

Stop::Stop(StopValue value)
    : value_(std::move(value)), frames_(CallStack(__builtin_return_address(0))) {}

std::string_view Stop::text() const {
  if (const auto* err = std::get_if<Error>(&value_)) return err->text;
  return std::get<std::string>(value_);
}

void Panic(StopValue value) { throw Stop(std::move(value)); }

void PanicOnErr(const std::optional<Error>& err) {
  // Presence alone decides, so an Error with an empty text stops too.
  if (err) Panic(*err);
}

void PanicIndex(std::int64_t index, std::size_t length) {
  Panic(Error{"index out of range: index " + std::to_string(index) + ", length " +
              std::to_string(length)});
}

}  // namespace utils
