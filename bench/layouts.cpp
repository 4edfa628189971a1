#include "layouts.hpp"

#include <random>

namespace bench {

std::string BeamLayout(int size, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string text;
  for (int r = 0; r < size; ++r) {
    if (r > 0) text += '\n';
    for (int c = 0; c < size; ++c) {
      // About one tile in eight turns or splits beams.
      const auto roll = random() % 32;
      text += roll < 28 ? '.' : "/\\|-"[roll - 28];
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
