// Cutting a text at a separator.
#pragma once

#include <string_view>
#include <vector>

namespace utils {

// The pieces of `text` between the occurrences of `sep`, which must not be empty,
// found from left to right without overlap: k occurrences give k + 1 pieces, empty
// ones included, so the empty text gives one empty piece. The pieces are views into
// `text`.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view sep);

// The lines of `text`: its pieces between newlines, without the empty one after a
// final newline, so the empty text has none. Views into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace utils
