#include "day16/simulation.hpp"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "day16/energized_map.hpp"
#include "day16/formatters.hpp"
#include "utils/output.hpp"
#include "utils/stop.hpp"

namespace day16 {
namespace {

// The beam list of one simulation, each beam as its graph state, in list order,
// and the grid's counters that its moves raise. The graph keeps the record: a move
// starts no split beam that the record holds. So addBeam's search of the record
// needs no scan, and the list is searched only for a split beam new to the record,
// at most once per splitter.
class LiveBeams {
 public:
  LiveBeams(Rows G, const BeamGraph& graph, const BeamList& beams, StartBeams& startBeams)
      : graph_(graph),
        // The rows are views into one row-major store of all the tiles.
        tiles_(G.empty() ? nullptr : G.front().data(), graph.States() / kHeadings.size()),
        startBeams_(startBeams) {
    for (const Beam& beam : startBeams.started) {
      // A marked beam never equals a split beam, which starts unmarked.
      if (const std::optional<State> s = graph.StateOf(beam); s && !beam.rm) graph_.DropSplit(*s);
    }
    for (const Beam& beam : beams) {
      if (const std::optional<State> s = graph.StateOf(beam)) {
        list_.push_back(*s);
      } else if (const std::optional<std::size_t> tile = graph.TileAt(beam)) {
        staying_.push_back(*tile);
      } else {
        list_.push_back(kOutside);
      }
    }
  }

  // The beams not yet found outside.
  std::int64_t Count() const { return std::ssize(list_) + std::ssize(staying_); }

  // One step's moves, in list order: each beam energizes its tile and moves on, and
  // a split starts once the beam has moved. A beam found outside leaves the list at
  // once: marked, it would only wait for the next step's removal, and a marked beam
  // equals no split beam. Split beams appended here wait for the next step.
  void Move() {
    firstVisits_.clear();
    const std::size_t n = list_.size();
    std::size_t kept = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const State s = list_[j];
      if (s == kOutside) continue;
      energize(BeamGraph::TileOf(s));
      const Node& node = graph_[s];
      list_[kept++] = node.next;
      if (node.split != kNoSplit) start(node.split, kept, j, n);
    }
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(kept),
                list_.begin() + static_cast<std::ptrdiff_t>(n));
    for (const std::size_t tile : staying_) energize(tile);
  }

  // The tiles that the last step energized for the first time.
  std::span<const std::size_t> FirstVisits() const { return firstVisits_; }

 private:
  void energize(std::size_t tile) {
    if (++tiles_[tile].energized == 1) firstVisits_.push_back(tile);
  }

  // addBeam of the split beam in state `s`, which the record does not hold. The list
  // holds the beams moved so far before `kept`, those still to move between `j` and
  // `n`, and after `n` split beams started in this step, which the record holds and
  // so none equals `s`.
  void start(State s, std::size_t kept, std::size_t j, std::size_t n) {
    graph_.DropSplit(s);
    startBeams_.started.push_back(graph_.BeamOf(s));
    const auto moved = std::span(list_).first(kept);
    const auto waiting = std::span(list_).subspan(j + 1, n - j - 1);
    if (std::ranges::find(moved, s) != moved.end() ||
        std::ranges::find(waiting, s) != waiting.end()) {
      return;
    }
    list_.push_back(s);
  }

  BeamGraph graph_;
  std::span<Tile> tiles_;
  StartBeams& startBeams_;
  std::vector<State> list_;  // kOutside for a beam that has left the grid
  // The tiles of beams whose heading is of no kind: they stay, and equal no split.
  std::vector<std::size_t> staying_;
  std::vector<std::size_t> firstVisits_;
};

// Prints the layout rendering and the empty line below it.
void printLayout(const grid2d::Grid<Tile>& grid, const Layout& layout) {
  if (layout.rendering) {
    utils::PrintAll({*layout.rendering, "\n"});
  } else {
    utils::PrintAll({grid.StringWithFormatter(layoutFormatter), "\n"});
  }
}

}  // namespace

Layout::Layout(const grid2d::Grid<Tile>& grid) : graph(grid) {
  if (!utils::Stdout().Discards()) rendering = grid.StringWithFormatter(layoutFormatter);
}

std::int64_t score(grid2d::Grid<Tile>& grid, BeamList beams, StartBeams& startBeams) {
  return score(grid, Layout(grid), std::move(beams), startBeams);
}

std::int64_t score(grid2d::Grid<Tile>& grid, const Layout& layout, BeamList beams,
                   StartBeams& startBeams) {
  // A trace that nobody reads is not made: the moves alone give the result.
  const bool traced = !utils::Stdout().Discards();
  if (traced) printLayout(grid, layout);
  const Rows G = grid.Matrix();
  const std::int64_t R = std::ssize(G);
  const std::int64_t C = std::ssize(utils::At(G, 0));
  LiveBeams live(G, layout.graph, rmBeams(std::move(beams)), startBeams);
  if (!traced) {
    for (int i = 0; i < kSteps; ++i) live.Move();
    return energy(G);
  }
  utils::Println("r:", R, "c:", C, "tiles:", R * C);
  // The map and the running count follow the tiles' first visits; they always
  // equal a fresh rendering and `energy` of G.
  EnergizedMap map(grid);
  std::int64_t energized = energy(G);
  for (int i = 0; i < kSteps; ++i) {
    // The map after the step before goes out here, in one write with this step's
    // line: nothing is printed between the two.
    const utils::Line stepLine(i, ":", live.Count(), ":", energized);
    utils::PrintAll({i == 0 ? std::string_view() : map.Text(), stepLine.text()});
    live.Move();
    map.Mark(live.FirstVisits());
    energized += std::ssize(live.FirstVisits());
  }
  utils::PrintAll({map.Text(), map.Text()});
  return energy(G);
}

}  // namespace day16
