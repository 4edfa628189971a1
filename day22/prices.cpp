#include "day22/prices.hpp"

#include "day22/lines.hpp"
#include "day22/secret.hpp"

namespace day22 {

void block_prices(std::span<const std::string_view> lines, PriceBlock& prices) {
  // A value's successors depend on its low 24 bits alone, and every value the step
  // gives is below 2^24, so 32-bit lanes hold the same values, and the banana count
  // of such a value is its remainder by 10 (which, unlike get_bannnas's signed
  // 64-bit remainder, the compiler computes for many lanes at once).
  std::array<std::uint32_t, kPriceLanes> secret{};
  for (std::size_t lane = 0; lane < lines.size() && lane < kPriceLanes; ++lane) {
    secret[lane] = static_cast<std::uint32_t>(starting_value(lines[lane]) & kSecretMask);
  }
  for (std::size_t value = 0; value < prices.size(); ++value) {
    for (std::size_t lane = 0; lane < kPriceLanes; ++lane) {
      secret[lane] = static_cast<std::uint32_t>(get_next_secret(secret[lane]));
      prices[value][lane] = static_cast<std::int8_t>(secret[lane] % 10);
    }
  }
}

}  // namespace day22
