/*
 * Cuts a text into views by searching for the separator and dropping what was consumed.
 */
#include "utils/split.hpp"

namespace utils {

std::vector<std::string_view> SplitAt(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> pieces;
  for (std::size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep)) {
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + sep.size());
  }
  pieces.push_back(text);
  return pieces;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines = SplitAt(text, "\n");
  // SplitAt gives at least one piece, so back() is valid; "a\n\n" keeps one of its two empty
  // pieces.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace utils
