#include "day22/table.hpp"

#include <algorithm>
#include <limits>
#include <memory>

namespace day22 {
namespace {

// A line adds at most 9 to a key, so the totals of this many lines, and their
// numbers, fit 16 bits; more lines carry the totals into 64 bits after each chunk.
constexpr std::size_t kChunkLines = std::numeric_limits<std::uint16_t>::max() / 9;

static_assert(sizeof(WindowBlock) % 64 == 0 && alignof(seq_entry) <= 64);

// kKeyCount entries, all 0, made in `room`.
std::span<seq_entry> entries_in(std::byte* room) {
  auto* first = reinterpret_cast<seq_entry*>(room);
  std::uninitialized_value_construct_n(first, kKeyCount);
  return {first, kKeyCount};
}

}  // namespace

// The windows first, at the room's start, so that each row of them is a cache line;
// the entries after them.
key_totals::key_totals(std::byte* room, carried_totals& carried)
    : seq_map_(entries_in(room + sizeof(WindowBlock))),
      windows_(std::construct_at(reinterpret_cast<WindowBlock*>(room))),
      carried_(&carried) {}

Lanes key_totals::add_block(std::span<const std::uint32_t> block) {
  if (chunk_lines_ + block.size() > kChunkLines) carry();
  Lanes starts{};
  std::ranges::copy(block, starts.begin());
  Lanes lasts{};
  block_windows(starts, *windows_, lasts);
  add_windows(block.size());
  return lasts;
}

void key_totals::add_totals(std::uint32_t first, std::span<std::int64_t> earned) const {
  for (std::size_t k = 0; k < earned.size(); ++k) earned[k] += total(first + k);
}

// Adds the windows of the first `lines` lanes, the chunk's next lines.
void key_totals::add_windows(std::size_t lines) {
  for (std::size_t lane = 0; lane < lines; ++lane) {
    const auto line = static_cast<std::uint16_t>(++chunk_lines_);
    // A few windows a round of the loop: its count of instructions is what bounds it.
#pragma GCC unroll 4
    for (const auto& window : *windows_) {
      const std::uint32_t map_str = window[lane] / kWindowKeyUnit;
      const std::uint32_t banannas = window[lane] % kWindowKeyUnit;
      // A window's key is below kKeyCount by how the lanes make it (counts_key).
      seq_entry& entry = seq_map_[map_str];
      // Whether the line has the key already is a coin toss for a branch, so the
      // entry is written either way.
      const auto fresh = static_cast<std::uint16_t>(entry.line != line);
      entry.total = static_cast<std::uint16_t>(entry.total + fresh * banannas);
      entry.line = line;
    }
  }
}

// Carries the chunk's totals into 64 bits and starts a new chunk, its lines numbered
// from 1 again.
void key_totals::carry() {
  carried_->add(seq_map_);
  std::ranges::fill(seq_map_, seq_entry{});
  chunk_lines_ = 0;
}

}  // namespace day22
