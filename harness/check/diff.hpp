// A unified diff of two lists of lines.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace harness {

// The lines that differ between `from` and `to`, with `context` unchanged lines
// around each change, headed "--- fromName" and "+++ toName". Empty when the two
// are equal. The changes are the fewest possible while the search for them stays
// within its bound (some 8,000 changes); past it, only the lines that both lists
// begin and end with are kept. Memory is linear in the lengths of the lists.
std::string UnifiedDiff(std::span<const std::string_view> from,
                        std::span<const std::string_view> to, std::string_view fromName,
                        std::string_view toName, std::size_t context);

// Internal, for tests: the edit script that UnifiedDiff shows, one character a step,
// ' ' for a kept line, '-' for a line of `from` removed, '+' for a line of `to` added.
std::string EditScript(std::span<const std::string_view> from,
                       std::span<const std::string_view> to);

}  // namespace harness
