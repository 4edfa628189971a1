#include "day16/simulation.hpp"

#include <iterator>
#include <utility>

#include "utils/output.hpp"
#include "utils/stop.hpp"

namespace day16 {

std::int64_t score(grid2d::Grid<Tile>& grid, BeamList beams, StartBeams& startBeams) {
  // The newline after a rendering leaves an empty line below the grid.
  utils::PrintAll({grid.StringWithFormatter(layoutFormatter), "\n"});
  const Rows G = grid.Matrix();
  const std::int64_t R = std::ssize(G);
  const std::int64_t C = std::ssize(utils::At(G, 0));
  utils::Println("r:", R, "c:", C, "tiles:", R * C);
  // The map and its count of energized tiles follow the first visits of tiles;
  // they always equal a fresh rendering and `energy` of G.
  EnergizedMap map(grid);
  std::vector<Cell> firstVisits;
  for (int i = 0; i < kSteps; ++i) {
    beams = rmBeams(std::move(beams));
    // The map after the step before goes out here, in one write with this step's
    // line: nothing is printed between the two.
    const utils::Line stepLine(i, ":", std::ssize(beams), ":", map.Energy());
    utils::PrintAll({i == 0 ? std::string_view() : map.Text(), stepLine.text()});
    moveBeams(G, beams, startBeams, firstVisits);
    map.Mark(firstVisits);
    firstVisits.clear();
  }
  utils::PrintAll({map.Text(), map.Text()});
  return energy(G);
}

void moveBeams(Rows G, BeamList& beams, StartBeams& startBeams, std::vector<Cell>& firstVisits) {
  const std::int64_t R = std::ssize(G);
  const std::int64_t C = std::ssize(utils::At(G, 0));
  // Beams appended by splits lie beyond n and wait for the next step.
  const std::size_t n = beams.size();
  for (std::size_t j = 0; j < n; ++j) {
    const Beam before = beams[j];
    if (before.r < 0 || before.r >= R || before.c < 0 || before.c >= C) {
      beams[j].rm = true;
      continue;
    }
    Tile& tile = utils::At(utils::At(G, before.r), before.c);
    if (++tile.energized == 1) firstVisits.push_back({before.r, before.c});
    const std::optional<Turn> turn = transition(before.dir, tile.object);
    if (!turn) continue;
    Beam moved = before;
    moved.dir = turn->dir;
    beams[j] = advance(moved);
    if (turn->split) {
      const Beam split{.dir = *turn->split, .r = before.r, .c = before.c, .rm = false};
      beams = addBeam(startBeams, std::move(beams), split);
    }
  }
}

std::int64_t energy(Rows G) {
  const std::int64_t C = std::ssize(utils::At(G, 0));
  std::int64_t count = 0;
  for (const std::span<Tile> row : G) {
    for (std::int64_t c = 0; c < C; ++c) {
      if (utils::At(row, c).energized > 0) ++count;
    }
  }
  return count;
}

std::int64_t max(std::int64_t a, std::int64_t b) { return b < a ? a : b; }

}  // namespace day16
