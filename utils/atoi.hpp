// Reading decimal text as a signed 64-bit integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "utils/stop.hpp"

namespace utils {

struct ParseIntResult {
  std::int64_t value = 0;
  std::optional<Error> err;
};

// Accepts exactly an optional "+" or "-" and one or more ASCII digits within the
// signed 64-bit range. Otherwise err reads, for example,
//   ParseInt: parsing "abc": invalid syntax
//   ParseInt: parsing "9223372036854775808": value out of range
ParseIntResult ParseInt(std::string_view s);

// ParseInt's value, or a stop with ParseInt's error.
std::int64_t MustAtoi(std::string_view s);

}  // namespace utils
