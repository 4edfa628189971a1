#include "day16/graph.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "day16/transition.hpp"
#include "utils/stop.hpp"

namespace day16 {
namespace {

std::optional<std::size_t> headingIndex(std::int32_t dir) {
  const auto found = std::ranges::find(kHeadings, dir);
  if (found == kHeadings.end()) return std::nullopt;
  return static_cast<std::size_t>(found - kHeadings.begin());
}

// A turn with headings as indexes into kHeadings: no heading where the beam stays.
struct IndexedTurn {
  std::optional<std::size_t> heading;
  std::optional<std::size_t> split;
};
using KindTurns = std::array<IndexedTurn, kHeadings.size()>;

// The turns of each kind of tile, by heading, and last those of a tile of no kind.
std::array<KindTurns, kTileKinds.size() + 1> turnsByKind() {
  std::array<KindTurns, kTileKinds.size() + 1> turns{};
  for (std::size_t k = 0; k < kTileKinds.size(); ++k) {
    for (std::size_t h = 0; h < kHeadings.size(); ++h) {
      if (const std::optional<Turn> turn = transition(kHeadings[h], kTileKinds[k])) {
        turns[k][h] = {headingIndex(turn->dir),
                       turn->split ? headingIndex(*turn->split) : std::nullopt};
      }
    }
  }
  return turns;
}

// The kind of a tile's object, kTileKinds.size() for none.
std::size_t kindIndex(std::int32_t object) {
  return static_cast<std::size_t>(std::ranges::find(kTileKinds, object) - kTileKinds.begin());
}

}  // namespace

BeamGraph::BeamGraph(const grid2d::Grid<Tile>& grid)
    : rows_(grid.SizeY()), columns_(rows_ == 0 ? 0 : grid.SizeX()) {
  if (rows_ * columns_ > kMaxTiles) {
    utils::Panic(
        utils::Error{"day16: a layout of more than " + std::to_string(kMaxTiles) + " tiles"});
  }
  nodes_.resize(static_cast<std::size_t>(rows_ * columns_) * kHeadings.size());
  const auto turns = turnsByKind();
  State first = 0;  // the tile's state heading north; the other headings follow
  std::int64_t r = 0;
  for (const std::span<const Tile> row : grid.Matrix()) {
    for (std::int64_t c = 0; c < columns_; ++c, first += kHeadings.size()) {
      // Where one move along each heading leads, keeping that heading.
      std::array<State, kHeadings.size()> onward{};
      for (std::size_t h = 0; h < kHeadings.size(); ++h) {
        const Beam moved = advance(Beam{.dir = kHeadings[h], .r = r, .c = c});
        onward[h] = inside(moved) ? stateAt(moved, h) : kOutside;
      }
      const KindTurns& kind = turns[kindIndex(row[static_cast<std::size_t>(c)].object)];
      for (std::size_t h = 0; h < kHeadings.size(); ++h) {
        const auto here = first + static_cast<State>(h);
        nodes_[here] =
            Node{.next = kind[h].heading ? onward[*kind[h].heading] : here,
                 .split = kind[h].split ? first + static_cast<State>(*kind[h].split) : kNoSplit};
      }
    }
    ++r;
  }
}

std::optional<std::size_t> BeamGraph::TileAt(const Beam& beam) const {
  if (!inside(beam)) return std::nullopt;
  return static_cast<std::size_t>(beam.r * columns_ + beam.c);
}

std::optional<State> BeamGraph::StateOf(const Beam& beam) const {
  const std::optional<std::size_t> heading = headingIndex(beam.dir);
  if (!inside(beam) || !heading) return std::nullopt;
  return stateAt(beam, *heading);
}

Beam BeamGraph::BeamOf(State s) const {
  const auto tile = static_cast<std::int64_t>(TileOf(s));
  return Beam{.dir = kHeadings[s % kHeadings.size()],
              .r = tile / columns_,
              .c = tile % columns_,
              .rm = false};
}

}  // namespace day16
