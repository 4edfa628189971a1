#include "layouts.hpp"

#include <random>

namespace bench {

std::string BeamLayout(int size, int oneIn, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  const auto rolls = 4 * static_cast<std::uint64_t>(oneIn);
  std::string text;
  for (int r = 0; r < size; ++r) {
    if (r > 0) text += '\n';
    for (int c = 0; c < size; ++c) {
      // The last four rolls pick one of the four tiles that turn or split beams.
      const auto roll = random() % rolls;
      text += roll < rolls - 4 ? '.' : "/\\|-"[roll - (rolls - 4)];
    }
  }
  return text;
}

std::string SecretLines(int lines, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (i > 0) text += '\n';
    text += std::to_string(random() % 16777216);
  }
  return text;
}

}  // namespace bench
