#include "utils/stop.hpp"

#include <execinfo.h>

#include <string>

namespace utils {

Stop::Stop(StopValue value) : value_(std::move(value)) {
  const int depth = ::backtrace(frames_.data(), static_cast<int>(frames_.size()));
  depth_ = depth > 0 ? static_cast<std::size_t>(depth) : 0;
}

std::span<void* const> Stop::frames() const {
  // The first frame is the constructor's own.
  const std::span<void* const> all(frames_.data(), depth_);
  return all.empty() ? all : all.subspan(1);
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
