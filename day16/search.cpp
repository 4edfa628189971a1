#include "day16/search.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "day16/graph.hpp"
#include "day16/simulation.hpp"
#include "day16/tile.hpp"
#include "day16/transition.hpp"
#include "utils/inputs/inputs.hpp"
#include "utils/stop.hpp"

namespace day16 {
namespace {

// The kinds of tile by their index in kTileKinds, then these two.
constexpr std::uint8_t kNoKind = kTileKinds.size();  // a beam on it stays
constexpr std::uint8_t kOutsideKind = kNoKind + 1;   // the border around the grid

// A turn with headings as indexes into kHeadings.
struct HeadingTurn {
  std::uint8_t next;   // the heading that the beam moves on with, or kStays
  std::uint8_t split;  // the heading of the split beam it starts, or kNoSplit
};
constexpr std::uint8_t kStays = kHeadings.size();
constexpr std::uint8_t kNoSplitHeading = kHeadings.size();

std::uint8_t headingIndex(std::int32_t dir) {
  return static_cast<std::uint8_t>(std::ranges::find(kHeadings, dir) - kHeadings.begin());
}

using KindTurns = std::array<std::array<HeadingTurn, kHeadings.size()>, kNoKind + 1>;

// The turns of each kind of tile by heading, from the turn table; a tile of no kind
// keeps every beam where it is.
KindTurns kindTurns() {
  KindTurns turns{};
  for (std::size_t k = 0; k < turns.size(); ++k) {
    for (std::size_t h = 0; h < kHeadings.size(); ++h) {
      turns[k][h] = {kStays, kNoSplitHeading};
      if (k == kNoKind) continue;
      if (const std::optional<Turn> turn = transition(kHeadings[h], kTileKinds[k])) {
        turns[k][h] = {headingIndex(turn->dir),
                       turn->split ? headingIndex(*turn->split) : kNoSplitHeading};
      }
    }
  }
  return turns;
}

const KindTurns kTurns = kindTurns();

// The kind of the tile that the tile converter makes of `piece`.
std::uint8_t kindOf(std::string_view piece) {
  const std::int32_t object = toTile(piece).object;
  return static_cast<std::uint8_t>(std::ranges::find(kTileKinds, object) - kTileKinds.begin());
}

constexpr std::uint8_t kStood = 1 << kHeadings.size();

}  // namespace

SearchLayout::SearchLayout(std::string_view input) {
  const auto grid = inputs::ToGrid2D(input, "\n", "", kNoKind, kindOf);
  rows_ = grid->SizeY();
  columns_ = rows_ == 0 ? 0 : grid->SizeX();
  const std::int64_t width = columns_ + 2;
  // A state is a tile's index times 4 plus its heading, in 32 bits.
  if ((rows_ + 2) * width > BeamGraph::kMaxTiles) {
    utils::Panic(utils::Error{"day16: a layout of more than " +
                              std::to_string(BeamGraph::kMaxTiles) + " tiles"});
  }
  kinds_.assign(static_cast<std::size_t>((rows_ + 2) * width), kOutsideKind);
  std::int64_t r = 0;
  for (const std::span<const std::uint8_t> row : grid->Matrix()) {
    std::ranges::copy(row.first(static_cast<std::size_t>(columns_)),
                      kinds_.begin() + (++r) * width + 1);
  }
}

EntrySearch::EntrySearch(const SearchLayout& layout)
    : layout_(layout), seen_(layout.kinds_.size(), 0) {}

EntryCount EntrySearch::Count(const Beam& entry) {
  for (const std::uint32_t s : order_) seen_[s / 4] = 0;
  order_.clear();
  const std::int64_t R = layout_.rows_, C = layout_.columns_, width = C + 2;
  if (entry.r < 0 || entry.r >= R || entry.c < 0 || entry.c >= C) return {};
  const std::uint8_t entryHeading = headingIndex(entry.dir);
  // A beam whose heading is of no kind stays on its tile.
  if (entryHeading == kStays) return {.energized = 1, .settled = 1};

  const std::array<std::int64_t, kHeadings.size()> step{-width, 1, width, -1};
  const std::uint8_t* kinds = layout_.kinds_.data();
  std::uint8_t* seen = seen_.data();
  const auto reach = [&](std::int64_t tile, std::uint8_t heading) {
    const auto bit = static_cast<std::uint8_t>(1 << heading);
    if ((seen[tile] & bit) != 0) return;
    seen[tile] |= bit;
    order_.push_back(static_cast<std::uint32_t>(tile * 4 + heading));
  };
  reach((entry.r + 1) * width + entry.c + 1, entryHeading);

  // A beam that stands in a state at step t stands in its next state at step t + 1,
  // and so does the beam it splits off, which starts on the splitter in step t and
  // moves from step t + 1 on. The search reaches each state first at the earliest
  // step at which any beam of the simulation stands in it: a beam that the record or
  // the list refuses stands where another beam stood no later.
  std::int64_t energized = 0, count = 0;
  std::size_t levelEnd = order_.size();
  int level = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (i == levelEnd) {
      if (++level == kSteps) energized = count;
      levelEnd = order_.size();
    }
    const std::uint32_t state = order_[i];
    const std::int64_t tile = state / 4;
    if ((seen[tile] & kStood) == 0) {
      seen[tile] |= kStood;
      ++count;
    }
    const HeadingTurn turn = kTurns[kinds[tile]][state % 4];
    if (turn.next != kStays) {
      const std::int64_t onward = tile + step[turn.next];
      if (kinds[onward] != kOutsideKind) reach(onward, turn.next);
    }
    if (turn.split != kNoSplitHeading) reach(tile, turn.split);
  }
  return {.energized = level < kSteps ? count : energized, .settled = count};
}

}  // namespace day16
