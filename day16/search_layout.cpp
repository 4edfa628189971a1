#include "day16/search_layout.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "day16/graph.hpp"
#include "utils/inputs/inputs.hpp"
#include "utils/split.hpp"
#include "utils/stop.hpp"

namespace day16 {
namespace {

// The kind of each object that the tile converter makes of one byte.
constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (std::size_t b = 0; b < kinds.size(); ++b) {
    kinds[b] = static_cast<std::uint8_t>(
        std::ranges::find(kTileKinds, static_cast<std::int32_t>(b)) - kTileKinds.begin());
  }
  return kinds;
}();

// The kind of the tile that the tile converter makes of `piece`.
std::uint8_t kindOf(std::string_view piece) {
  return kByteKinds[static_cast<std::size_t>(toTile(piece).object)];
}

// Whether every row is ASCII and none is longer than the first: then each byte is a
// tile, the grid that the conversion makes.
bool bytesAreTiles(const std::vector<std::string_view>& lines) {
  return std::ranges::all_of(lines, [&](std::string_view line) {
    unsigned char bits = 0;
    for (const char c : line) bits |= static_cast<unsigned char>(c);
    return line.size() <= lines.front().size() && bits < 128;
  });
}

}  // namespace

SearchLayout::SearchLayout(std::string_view input) {
  const std::vector<std::string_view> lines = utils::SplitAt(input, "\n");
  rows_ = std::ssize(lines);
  columns_ = std::ssize(lines.front());
  // Any text but rows of ASCII no longer than the first is converted as Part1 does.
  std::unique_ptr<grid2d::Grid<std::uint8_t>> converted;
  if (!bytesAreTiles(lines)) {
    converted = inputs::ToGrid2D(input, "\n", "", kNoKind, kindOf);
    rows_ = converted->SizeY();
    columns_ = converted->SizeX();
  }
  const std::int64_t width = columns_ + 2;
  // A search lists states, a place times 4 plus a heading, in 32 bits.
  if ((rows_ + 2) * width > BeamGraph::kMaxTiles) {
    utils::Panic(utils::Error{"day16: a layout of more than " +
                              std::to_string(BeamGraph::kMaxTiles) + " tiles"});
  }
  onward_ = {-width, 1, width, -1};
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

std::optional<std::uint32_t> SearchLayout::PlaceOf(const Beam& beam) const {
  if (beam.r < 0 || beam.r >= rows_ || beam.c < 0 || beam.c >= columns_) return std::nullopt;
  return static_cast<std::uint32_t>((beam.r + 1) * (columns_ + 2) + beam.c + 1);
}

States<2> SearchLayout::Next(SearchState state) const {
  const std::uint32_t place = placeOf(state);
  const HeadingTurn turn = kKindTurns[kinds_[place]][headingOf(state)];
  States<2> next;
  if (turn.next != kStays) {
    const auto moved = static_cast<std::uint32_t>(place + onward_[turn.next]);
    if (kinds_[moved] != kOutsideKind) next.Add(stateOf(moved, turn.next));
  }
  if (turn.split != kNoSplitHeading) next.Add(stateOf(place, turn.split));
  return next;
}

States<5> SearchLayout::Previous(SearchState state) const {
  const std::uint32_t place = placeOf(state);
  const std::uint8_t heading = headingOf(state);
  States<5> previous;
  // A beam moved in from the tile behind, whichever heading turned it this way there.
  const auto behind = static_cast<std::uint32_t>(place - onward_[heading]);
  if (const std::uint8_t kind = kinds_[behind]; kind != kOutsideKind) {
    for (std::size_t h = 0; h < kHeadings.size(); ++h) {
      if (kKindTurns[kind][h].next == heading) {
        previous.Add(stateOf(behind, static_cast<std::uint8_t>(h)));
      }
    }
  }
  // Or a splitter here started it.
  for (std::size_t h = 0; h < kHeadings.size(); ++h) {
    if (kKindTurns[kinds_[place]][h].split == heading) {
      previous.Add(stateOf(place, static_cast<std::uint8_t>(h)));
    }
  }
  return previous;
}

}  // namespace day16
