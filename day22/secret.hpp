// Internal to day22: the mixing step that derives the next secret value, and the
// banana count (price) of a value.
#pragma once

#include <cstdint>

namespace day22 {

// The next secret value after `in`; always below 2^24, and it depends on the low
// 24 bits of `in` alone.
std::uint64_t get_next_secret(std::uint64_t in);

// `secret` read as signed 64-bit, modulo 10 truncating toward zero: the last decimal
// digit for any value below 2^63, so 0 to 9 for every value the step produces.
std::int64_t get_bannnas(std::uint64_t secret);

}  // namespace day22
