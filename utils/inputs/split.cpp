// Splitting a text at a separator, or into its UTF-8 characters.
#include "utils/split.hpp"

#include "utils/inputs/inputs.hpp"
#include "utils/utf8.hpp"

namespace inputs {

std::vector<std::string_view> Split(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> pieces;
  if (sep.empty()) {
    while (!text.empty()) {
      const std::size_t size = utils::DecodeRune(text).size;
      pieces.push_back(text.substr(0, size));
      text.remove_prefix(size);
    }
    return pieces;
  }
  return utils::SplitAt(text, sep);
}

}  // namespace inputs
