/*
 * Steps a secret value through three xor-shift rounds, each cut to 24 bits, and takes its price as
 * a signed remainder.
 */
#include "day22/secret.hpp"

namespace day22 {
namespace {

constexpr std::uint64_t kMask = (std::uint64_t{1} << 24) - 1;

}  // namespace

std::uint64_t get_next_secret(std::uint64_t in) {
  std::uint64_t v = in;
  v = (v ^ (v << 6)) & kMask;
  v = (v ^ (v >> 5)) & kMask;
  v = (v ^ (v << 11)) & kMask;
  return v;
}

std::int64_t get_bannnas(std::uint64_t secret) { return static_cast<std::int64_t>(secret) % 10; }

}  // namespace day22
