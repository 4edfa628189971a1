#include "utils/stop.hpp"

#include <execinfo.h>

#include <algorithm>
#include <string>

namespace utils {

Stop::Stop(StopValue value) : value_(std::move(value)) {
  const int depth = ::backtrace(frames_.data(), static_cast<int>(frames_.size()));
  depth_ = depth > 0 ? static_cast<std::size_t>(depth) : 0;
  // The frames before the caller's are this constructor's own, and those of whatever
  // stands between it and backtrace (a sanitizer's interceptor, say).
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
