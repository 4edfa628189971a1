#include "utils/stop.hpp"

#include <algorithm>
#include <string>

#include "utils/call_stack.hpp"

namespace utils {

Stop::Stop(StopValue value) : value_(std::move(value)) {
  depth_ = CallStack(frames_);
  // The frames before the caller's are this constructor's own and the walk's.
  const void* caller = __builtin_return_address(0);
  const auto own = std::find(frames_.begin(), frames_.begin() + depth_, caller);
  first_ = own != frames_.begin() + depth_ ? static_cast<std::size_t>(own - frames_.begin())
                                           : std::min<std::size_t>(depth_, 1);
}

std::span<void* const> Stop::frames() const {
  return std::span<void* const>(frames_.data(), depth_).subspan(first_);
}

std::string_view Stop::text() const {
  if (const auto* err = std::get_if<Error>(&value_)) return err->text;
  return std::get<std::string>(value_);
}

void Panic(StopValue value) { throw Stop(std::move(value)); }

void PanicOnErr(const std::optional<Error>& err) {
  if (err) Panic(*err);
}

void PanicIndex(std::int64_t index, std::size_t length) {
  Panic(Error{"index out of range: index " + std::to_string(index) + ", length " +
              std::to_string(length)});
}

}  // namespace utils
