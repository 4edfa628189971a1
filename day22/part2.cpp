// Part2: the best total over the change sequences of every line's windows.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "day22/day22.hpp"
#include "day22/lines.hpp"
#include "day22/secret.hpp"
#include "day22/windows.hpp"
#include "utils/stop.hpp"

namespace day22 {
namespace {

// A key's total over the lines of the current chunk, and the number (from 1, within
// the chunk) of the last line that added to it: a key earns only at its first
// occurrence within each line. Four bytes, so that the table (0.5 MB) stays in a
// 1 MB L2 cache.
struct seq_entry {
  std::uint16_t total = 0;
  std::uint16_t line = 0;
};

// A line adds at most 9 to a key, so the totals of this many lines, and their
// numbers, fit 16 bits; longer inputs carry the totals into 64 bits after each chunk.
constexpr std::size_t kChunkLines = std::numeric_limits<std::uint16_t>::max() / 9;

// The low 24 bits of every line's starting value. Every line is read before any is
// searched, so a bad line stops before any work.
std::vector<std::uint32_t> read_starts(std::string_view input) {
  std::vector<std::uint32_t> starts;
  for (const std::string_view line : split_lines(input)) {
    starts.push_back(static_cast<std::uint32_t>(starting_value(line) & kSecretMask));
  }
  return starts;
}

// Adds the windows of the first `lines` lanes of `windows`, lane k being the chunk's
// line first_line + k.
void add_windows(const WindowBlock& windows, std::size_t lines, std::size_t first_line,
                 std::vector<seq_entry>& seq_map) {
  for (std::size_t lane = 0; lane < lines; ++lane) {
    const auto line = static_cast<std::uint16_t>(first_line + lane);
    for (const auto& window : windows) {
      const std::uint32_t map_str = window[lane] / kWindowKeyUnit;
      const std::uint32_t banannas = window[lane] % kWindowKeyUnit;
      seq_entry& entry = utils::At(seq_map, map_str);
      if (entry.line != line) {
        entry.line = line;
        entry.total = static_cast<std::uint16_t>(entry.total + banannas);
      }
    }
  }
}

// Adds every window of the chunk's lines to `seq_map`, kLanes lines at a time.
void search_chunk(std::span<const std::uint32_t> starts, WindowBlock& windows,
                  std::vector<seq_entry>& seq_map) {
  for (std::size_t first = 0; first < starts.size(); first += kLanes) {
    const std::span<const std::uint32_t> block =
        starts.subspan(first).first(std::min(kLanes, starts.size() - first));
    std::array<std::uint32_t, kLanes> block_starts{};
    std::copy(block.begin(), block.end(), block_starts.begin());
    block_windows(block_starts, windows);
    add_windows(windows, block.size(), first + 1, seq_map);
  }
}

}  // namespace

std::int64_t Part2(std::string_view input) {
  const std::vector<std::uint32_t> starts = read_starts(input);
  std::vector<seq_entry> seq_map(kKeyCount);
  std::vector<std::int64_t> carried;  // the totals of the chunks before the current one
  const auto windows = std::make_unique<WindowBlock>();
  for (std::size_t chunk = 0; chunk < starts.size(); chunk += kChunkLines) {
    const std::size_t lines = std::min(kChunkLines, starts.size() - chunk);
    search_chunk(std::span(starts).subspan(chunk, lines), *windows, seq_map);
    if (chunk + lines < starts.size()) {
      carried.resize(kKeyCount);
      for (std::size_t key = 0; key < kKeyCount; ++key) {
        carried[key] += seq_map[key].total;
        seq_map[key] = {};
      }
    }
  }

  std::int64_t total = 0;
  for (std::size_t key = 0; key < kKeyCount; ++key) {
    const std::int64_t earned = seq_map[key].total + (carried.empty() ? 0 : carried[key]);
    total = std::max(total, earned);
  }
  return total;
}

}  // namespace day22
