// How an operation that can fail gives its result: a value, and an error that is
// absent on success (the caller hands it to PanicOnErr, or reports it).
#pragma once

#include <optional>

#include "utils/stop.hpp"

namespace utils {

template <typename T>
struct Result {
  T value{};
  std::optional<Error> err;
};

}  // namespace utils
