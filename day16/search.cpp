#include "day16/search.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "day16/graph.hpp"
#include "day16/simulation.hpp"
#include "day16/tile.hpp"
#include "day16/transition.hpp"
#include "utils/inputs/inputs.hpp"
#include "utils/split.hpp"
#include "utils/stop.hpp"

namespace day16 {
namespace {

// The kinds of tile by their index in kTileKinds, then these two.
constexpr std::uint8_t kOpenKind = 0;
static_assert(kTileKinds[kOpenKind] == kOpen);
constexpr std::uint8_t kNoKind = kTileKinds.size();  // a beam on it stays
constexpr std::uint8_t kOutsideKind = kNoKind + 1;   // the border around the grid

// A turn with headings as indexes into kHeadings.
struct HeadingTurn {
  std::uint8_t next;   // the heading that the beam moves on with, or kStays
  std::uint8_t split;  // the heading of the split beam it starts, or kNoSplitHeading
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

// The kind of each object that the tile converter makes of one byte.
std::array<std::uint8_t, 256> kindsOfBytes() {
  std::array<std::uint8_t, 256> kinds{};
  for (std::size_t b = 0; b < kinds.size(); ++b) {
    kinds[b] = static_cast<std::uint8_t>(
        std::ranges::find(kTileKinds, static_cast<std::int32_t>(b)) - kTileKinds.begin());
  }
  return kinds;
}

const std::array<std::uint8_t, 256> kByteKinds = kindsOfBytes();

// The kind of the tile that the tile converter makes of `piece`.
std::uint8_t kindOf(std::string_view piece) {
  return kByteKinds[static_cast<std::size_t>(toTile(piece).object)];
}

constexpr std::uint8_t kStood = 1 << kHeadings.size();
constexpr std::uint8_t kStoodWithin = kStood << 1;

}  // namespace

SearchLayout::SearchLayout(std::string_view input) {
  const std::vector<std::string_view> lines = utils::SplitAt(input, "\n");
  rows_ = std::ssize(lines);
  columns_ = std::ssize(lines.front());
  // Where every row is ASCII and none is longer than the first, each byte is a tile:
  // the grid that the conversion makes. Any other text is converted as Part1 does.
  const bool bytesAreTiles = std::ranges::all_of(lines, [&](std::string_view line) {
    unsigned char bits = 0;
    for (const char c : line) bits |= static_cast<unsigned char>(c);
    return std::ssize(line) <= columns_ && bits < 128;
  });
  std::unique_ptr<grid2d::Grid<std::uint8_t>> converted;
  if (!bytesAreTiles) {
    converted = inputs::ToGrid2D(input, "\n", "", kNoKind, kindOf);
    rows_ = converted->SizeY();
    columns_ = converted->SizeX();
  }
  const std::int64_t width = columns_ + 2;
  // A search lists states, a tile's place times 4 plus a heading, in 32 bits.
  if ((rows_ + 2) * width > BeamGraph::kMaxTiles) {
    utils::Panic(utils::Error{"day16: a layout of more than " +
                              std::to_string(BeamGraph::kMaxTiles) + " tiles"});
  }
  kinds_.assign(static_cast<std::size_t>((rows_ + 2) * width), kOutsideKind);
  for (std::int64_t r = 0; r < rows_; ++r) {
    const auto row = kinds_.begin() + (r + 1) * width + 1;
    std::fill_n(row, columns_, kNoKind);
    if (converted) {
      std::ranges::copy(converted->Matrix()[static_cast<std::size_t>(r)], row);
    } else {
      std::ranges::transform(lines[static_cast<std::size_t>(r)], row,
                             [](char c) { return kByteKinds[static_cast<unsigned char>(c)]; });
    }
  }
}

EntrySearch::EntrySearch(const SearchLayout& layout)
    : layout_(layout),
      marks_(layout.kinds_.size(), 0),
      byStep_(static_cast<std::size_t>(std::max(layout.rows_, layout.columns_) + 2)),
      stepsWaiting_((byStep_.size() + 63) / 64, 0) {}

// A beam that stands in a state at step t stands in its next state at step t + 1,
// and so does the beam it splits off, which starts on the splitter at step t and
// moves from step t + 1 on. So the steps at which some beam first stands in each
// state are those of an earliest-arrival search from the entry: a beam that the
// record or the list refuses stands where another beam stood no later. The search
// takes the states in runs: a beam on an open tile goes on to the next tile, which no
// other state leads to, so the tiles up to the next tile that is not open are walked
// at once, and only the states after that wait for their step.
EntryCount EntrySearch::Count(const Beam& entry) {
  for (const std::uint32_t tile : stood_) marks_[tile] = 0;
  stood_.clear();
  count_ = {};
  const std::int64_t R = layout_.rows_, C = layout_.columns_;
  if (entry.r < 0 || entry.r >= R || entry.c < 0 || entry.c >= C) return count_;
  const std::uint8_t entryHeading = headingIndex(entry.dir);
  // A beam whose heading is of no kind stays on its tile.
  if (entryHeading == kStays) return {.energized = 1, .settled = 1};
  reach((entry.r + 1) * (C + 2) + entry.c + 1, entryHeading, 0);
  for (std::optional<std::int64_t> step = 0; step; step = nextStep(*step)) {
    const std::size_t slot = static_cast<std::size_t>(*step) % byStep_.size();
    // Walks add only to later steps' slots, never to this one.
    for (const std::uint32_t state : byStep_[slot]) {
      const auto bit = static_cast<std::uint8_t>(1 << (state % 4));
      if ((marks_[state / 4] & bit) != 0) continue;
      marks_[state / 4] |= bit;
      walk(state, *step);
    }
    byStep_[slot].clear();
    stepsWaiting_[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
  }
  return count_;
}

void EntrySearch::reach(std::int64_t tile, std::uint8_t heading, std::int64_t step) {
  if ((marks_[static_cast<std::size_t>(tile)] & (1 << heading)) != 0) return;
  const std::size_t slot = static_cast<std::size_t>(step) % byStep_.size();
  byStep_[slot].push_back(static_cast<std::uint32_t>(tile * 4 + heading));
  stepsWaiting_[slot / 64] |= std::uint64_t{1} << (slot % 64);
}

std::optional<std::int64_t> EntrySearch::nextStep(std::int64_t step) const {
  // The first slot waiting after the current one, going round.
  const std::size_t slots = byStep_.size(), from = static_cast<std::size_t>(step) % slots;
  for (std::size_t ahead = 1; ahead < slots;) {
    const std::size_t slot = (from + ahead) % slots;
    const std::uint64_t word = stepsWaiting_[slot / 64] >> (slot % 64);
    if (word != 0) {
      const auto skip = static_cast<std::size_t>(std::countr_zero(word));
      // Set bits past the last slot belong to no slot; the word holds none.
      if (slot + skip < slots) return step + static_cast<std::int64_t>(ahead + skip);
    }
    ahead += std::min(64 - slot % 64, slots - slot);
  }
  return std::nullopt;
}

void EntrySearch::walk(std::uint32_t state, std::int64_t step) {
  const std::int64_t width = layout_.columns_ + 2;
  const std::array<std::int64_t, kHeadings.size()> onward{-width, 1, width, -1};
  const std::uint8_t* kinds = layout_.kinds_.data();
  std::uint8_t* marks = marks_.data();
  const std::uint8_t heading = state % 4;
  for (std::int64_t tile = state / 4;; ++step) {
    std::uint8_t& mark = marks[tile];
    if ((mark & kStood) == 0) {
      mark |= kStood;
      ++count_.settled;
      stood_.push_back(static_cast<std::uint32_t>(tile));
    }
    if (step < kSteps && (mark & kStoodWithin) == 0) {
      mark |= kStoodWithin;
      ++count_.energized;
    }
    const std::uint8_t kind = kinds[tile];
    if (kind == kOpenKind) {
      tile += onward[heading];
      if (kinds[tile] == kOutsideKind) return;
      continue;
    }
    const HeadingTurn turn = kTurns[kind][heading];
    if (turn.next != kStays && kinds[tile + onward[turn.next]] != kOutsideKind) {
      reach(tile + onward[turn.next], turn.next, step + 1);
    }
    if (turn.split != kNoSplitHeading) reach(tile, turn.split, step + 1);
    return;
  }
}

}  // namespace day16
