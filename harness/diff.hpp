// A unified diff of two lists of lines.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace harness {

// The lines that differ between `from` and `to`, with `context` unchanged lines
// around each change, headed "--- fromName" and "+++ toName". Empty when the two
// are equal.
std::string UnifiedDiff(std::span<const std::string_view> from,
                        std::span<const std::string_view> to, std::string_view fromName,
                        std::string_view toName, std::size_t context);

}  // namespace harness
