// Reading decimal text as a signed or unsigned 64-bit integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "utils/result.hpp"
#include "utils/stop.hpp"

namespace utils {

using ParseIntResult = Result<std::int64_t>;
using ParseUintResult = Result<std::uint64_t>;

// Accepts exactly an optional "+" or "-" and one or more ASCII digits within the
// signed 64-bit range. Otherwise err reads, for example,
//   ParseInt: parsing "abc": invalid syntax
//   ParseInt: parsing "9223372036854775808": value out of range
ParseIntResult ParseInt(std::string_view s);

// Accepts exactly one or more ASCII digits, no sign, within the unsigned 64-bit
// range. Otherwise err reads, for example,
//   ParseUint: parsing "-1": invalid syntax
//   ParseUint: parsing "18446744073709551616": value out of range
ParseUintResult ParseUint(std::string_view s);

// The error of the conversion `name` refusing `s`: `name: parsing "s": reason`,
// with `s` quoted as Quote writes it.
Error ParseError(std::string_view name, std::string_view s, std::string_view reason);

// ParseInt's value, or a stop with ParseInt's error.
std::int64_t MustAtoi(std::string_view s);

}  // namespace utils
