// How an operation that can fail gives its result: a value, and an error that is
// absent on success (the caller hands it to PanicOnErr, or reports it).
#pragma once

#include <optional>

#include "utils/stop.hpp"

namespace utils {

// Dropping one unread would let its error pass unseen.
template <typename T>
struct [[nodiscard]] Result {
  T value{};
  std::optional<Error> err;
};

}  // namespace utils
