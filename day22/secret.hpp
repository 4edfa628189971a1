// Internal to day22: the mixing step that derives the next secret value, and the
// banana count (price) of a value. Inline, since both run in the solvers' inner loops.
#pragma once

#include <cstdint>

namespace day22 {

inline constexpr std::uint64_t kSecretMask = (std::uint64_t{1} << 24) - 1;

// The next secret value after `in`; always below 2^24, and it depends on the low
// 24 bits of `in` alone.
constexpr std::uint64_t get_next_secret(std::uint64_t in) {
  std::uint64_t v = in;
  v = (v ^ (v << 6)) & kSecretMask;
  v = (v ^ (v >> 5)) & kSecretMask;
  v = (v ^ (v << 11)) & kSecretMask;
  return v;
}

// `secret` read as signed 64-bit, modulo 10 truncating toward zero: the last decimal
// digit for any value below 2^63, so 0 to 9 for every value the step produces.
constexpr std::int64_t get_bannnas(std::uint64_t secret) {
  return static_cast<std::int64_t>(secret) % 10;
}

}  // namespace day22
