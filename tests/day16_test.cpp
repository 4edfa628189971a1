#include "day16/day16.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "day16/sample.hpp"
#include "day16/simulation.hpp"
#include "utils/inputs/inputs.hpp"
#include "utils/output.hpp"
#include "utils/stop.hpp"

namespace day16 {
namespace {

using namespace std::string_literals;

Beam beam(std::int32_t dir, std::int64_t r, std::int64_t c, bool rm = false) {
  return Beam{.dir = dir, .r = r, .c = c, .rm = rm};
}

std::unique_ptr<grid2d::Grid<Tile>> layout(std::string_view text) {
  return inputs::ToGrid2D(text, "\n", "", Tile{}, toTile);
}

// Captures standard output while it lives, and ends the capture on every path
// out, a stop included.
class StdoutCapture {
 public:
  StdoutCapture() {
    utils::FlushStdout();
    testing::internal::CaptureStdout();
  }
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  ~StdoutCapture() {
    if (!taken_) (void)take();
  }
  std::string take() {
    utils::FlushStdout();
    taken_ = true;
    return testing::internal::GetCapturedStdout();
  }

 private:
  bool taken_ = false;
};

// Runs `f` quietly; gives its result and everything it printed.
template <typename F>
auto captured(F&& f) {
  StdoutCapture capture;
  auto result = f();
  return std::pair{result, capture.take()};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string_view line : inputs::Split(text, "\n")) out.emplace_back(line);
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::int64_t linesPerSimulation(std::int64_t R) { return kSteps * (R + 2) + 2 * R + 3; }

// A beam heading `dir` on the centre of a 3x3 grid whose centre holds `object`,
// after one step: where it went and which beam it split off.
struct TransitionCase {
  std::int32_t dir;
  std::int32_t object;
  Beam moved;
  std::optional<Beam> split;
};

const TransitionCase kTransitions[] = {
    {kNorth, '.', beam(kNorth, 0, 1), {}},
    {kEast, '.', beam(kEast, 1, 2), {}},
    {kSouth, '.', beam(kSouth, 2, 1), {}},
    {kWest, '.', beam(kWest, 1, 0), {}},
    {kNorth, '-', beam(kEast, 1, 2), beam(kWest, 1, 1)},
    {kEast, '-', beam(kEast, 1, 2), {}},
    {kSouth, '-', beam(kEast, 1, 2), beam(kWest, 1, 1)},
    {kWest, '-', beam(kWest, 1, 0), {}},
    {kNorth, '|', beam(kNorth, 0, 1), {}},
    {kEast, '|', beam(kNorth, 0, 1), beam(kSouth, 1, 1)},
    {kSouth, '|', beam(kSouth, 2, 1), {}},
    {kWest, '|', beam(kNorth, 0, 1), beam(kSouth, 1, 1)},
    {kNorth, '/', beam(kEast, 1, 2), {}},
    {kEast, '/', beam(kNorth, 0, 1), {}},
    {kSouth, '/', beam(kWest, 1, 0), {}},
    {kWest, '/', beam(kSouth, 2, 1), {}},
    {kNorth, '\\', beam(kWest, 1, 0), {}},
    {kEast, '\\', beam(kSouth, 2, 1), {}},
    {kSouth, '\\', beam(kEast, 1, 2), {}},
    {kWest, '\\', beam(kNorth, 0, 1), {}},
    // Objects and headings of no kind leave the beam where it is.
    {kEast, 0, beam(kEast, 1, 1), {}},
    {kNorth, 'x', beam(kNorth, 1, 1), {}},
    {kSouth, 0xC3, beam(kSouth, 1, 1), {}},
    {'q', '.', beam('q', 1, 1), {}},
    {0, '|', beam(0, 1, 1), {}},
};

TEST(MoveBeams, FollowsTheTransitionTable) {
  for (const TransitionCase& tc : kTransitions) {
    SCOPED_TRACE(std::string("heading ") + char(tc.dir) + " on object " +
                 std::to_string(tc.object));
    auto grid = grid2d::NewGrid<Tile>(3, 3, Tile{.object = '.', .energized = 0});
    grid->Set(1, 1, Tile{.object = tc.object, .energized = 0});
    StartBeams startBeams;
    const BeamList start = addBeam(startBeams, {}, beam(tc.dir, 1, 1));
    std::vector<Cell> firstVisits;

    BeamList after = start;
    moveBeams(grid->Matrix(), after, startBeams, firstVisits);

    BeamList expected{tc.moved};
    BeamList started{beam(tc.dir, 1, 1)};
    if (tc.split) {
      expected.push_back(*tc.split);
      started.push_back(*tc.split);
    }
    EXPECT_EQ(after, expected);
    EXPECT_EQ(startBeams.started, started);
    EXPECT_EQ(grid->Get(1, 1).energized, 1);
  }
}

TEST(MoveBeams, MarksBeamsOutsideAndKeepsThemUntilRemoval) {
  auto grid = layout("..");
  StartBeams startBeams;
  const BeamList start{beam(kEast, 0, 2), beam(kWest, 0, -1), beam(kNorth, -1, 0),
                       beam(kSouth, 1, 1), beam(kEast, 0, 1)};
  std::vector<Cell> firstVisits;
  BeamList after = start;
  moveBeams(grid->Matrix(), after, startBeams, firstVisits);
  EXPECT_EQ(after,
            (BeamList{beam(kEast, 0, 2, true), beam(kWest, 0, -1, true), beam(kNorth, -1, 0, true),
                      beam(kSouth, 1, 1, true), beam(kEast, 0, 2)}));
  EXPECT_EQ(grid->Get(0, 0).energized, 0);
  EXPECT_EQ(grid->Get(1, 0).energized, 1);
  ASSERT_EQ(firstVisits.size(), 1u);
  EXPECT_EQ(firstVisits[0].r, 0);
  EXPECT_EQ(firstVisits[0].c, 1);
}

TEST(MoveBeams, SplitterSplitsOnlyOnce) {
  // Beams meet the splitter from both sides in one step, and again a step later.
  auto grid = layout("|");
  StartBeams startBeams;
  BeamList beams = addBeam(startBeams, {}, beam(kEast, 0, 0));
  beams = addBeam(startBeams, std::move(beams), beam(kWest, 0, 0));
  std::vector<Cell> firstVisits;

  moveBeams(grid->Matrix(), beams, startBeams, firstVisits);
  // Two beams on one tile: one first visit.
  EXPECT_EQ(firstVisits.size(), 1u);
  // Both beams still turn north and stay in the list; only the first split starts.
  EXPECT_EQ(beams, (BeamList{beam(kNorth, -1, 0), beam(kNorth, -1, 0), beam(kSouth, 0, 0)}));
  EXPECT_EQ(grid->Get(0, 0).energized, 2);

  beams.push_back(beam(kEast, 0, 0));
  firstVisits.clear();
  moveBeams(grid->Matrix(), beams, startBeams, firstVisits);
  EXPECT_TRUE(firstVisits.empty());
  EXPECT_EQ(beams, (BeamList{beam(kNorth, -1, 0, true), beam(kNorth, -1, 0, true),
                             beam(kSouth, 1, 0), beam(kNorth, -1, 0)}));
  EXPECT_EQ(startBeams.started,
            (BeamList{beam(kEast, 0, 0), beam(kWest, 0, 0), beam(kSouth, 0, 0)}));
}

TEST(AddBeam, StartsANewBeamInRecordAndList) {
  StartBeams startBeams;
  const BeamList beams = addBeam(startBeams, {beam(kEast, 0, 0)}, beam(kSouth, 2, 3));
  EXPECT_EQ(beams, (BeamList{beam(kEast, 0, 0), beam(kSouth, 2, 3)}));
  EXPECT_EQ(startBeams.started, BeamList{beam(kSouth, 2, 3)});
}

TEST(AddBeam, SearchesTheRecordBeforeTheList) {
  StartBeams startBeams{.started = {beam(kSouth, 2, 3)}};
  // Equal in all four fields counts; a difference in any one does not.
  EXPECT_EQ(addBeam(startBeams, {}, beam(kSouth, 2, 3)), BeamList{});
  EXPECT_EQ(startBeams.started, BeamList{beam(kSouth, 2, 3)});
  EXPECT_EQ(addBeam(startBeams, {}, beam(kSouth, 2, 3, true)), BeamList{beam(kSouth, 2, 3, true)});
  EXPECT_EQ(addBeam(startBeams, {}, beam(kNorth, 2, 3)), BeamList{beam(kNorth, 2, 3)});
}

TEST(AddBeam, RefusalByTheListLasts) {
  StartBeams startBeams;
  const Beam live = beam(kWest, 4, 1);
  // Equal to a live beam: not appended, but recorded all the same.
  EXPECT_EQ(addBeam(startBeams, {live}, live), BeamList{live});
  EXPECT_EQ(startBeams.started, BeamList{live});
  // So it is refused later too, when no live beam matches it any more.
  EXPECT_EQ(addBeam(startBeams, {beam(kWest, 4, 0)}, live), BeamList{beam(kWest, 4, 0)});
}

TEST(RmBeams, KeepsUnmarkedBeamsInOrder) {
  const struct {
    BeamList slice;
    BeamList kept;
  } cases[] = {
      {{}, {}},
      {{beam(kEast, 0, 0, true), beam(kWest, 1, 1, true)}, {}},
      {{beam(kEast, 0, 0), beam(kNorth, 0, 1, true), beam(kWest, 2, 2), beam(kEast, 0, 0)},
       {beam(kEast, 0, 0), beam(kWest, 2, 2), beam(kEast, 0, 0)}},
  };
  for (const auto& tc : cases) {
    const BeamList copy = tc.slice;
    EXPECT_EQ(rmBeams(tc.slice), tc.kept);
    EXPECT_EQ(tc.slice, copy);
    BeamList given = tc.slice;
    EXPECT_EQ(rmBeams(std::move(given)), tc.kept);
  }
}

TEST(Formatters, LayoutWritesTheObjectsCodePointInUtf8) {
  const struct {
    std::int32_t object;
    std::string bytes;
  } cases[] = {{'.', "."},        {'\\', "\\"},       {0, "\0"s},        {127, "\x7f"},
               {128, "\xc2\x80"}, {0xE9, "\xc3\xa9"}, {255, "\xc3\xbf"}, {-1, "\xef\xbf\xbd"}};
  for (const auto& tc : cases) {
    const Tile t{.object = tc.object, .energized = 7};
    EXPECT_EQ(std::string_view(layoutFormatter(t, 3, 4)), tc.bytes) << tc.object;
  }
}

TEST(Formatters, EnergizedMapMarksTilesStoodOn) {
  EXPECT_EQ(energizedFormatter(Tile{.object = '#', .energized = 0}, 0, 0), '.');
  EXPECT_EQ(energizedFormatter(Tile{.object = '.', .energized = 1}, 0, 0), '#');
  EXPECT_EQ(energizedFormatter(Tile{.object = 0, .energized = 1000}, 5, 5), '#');
}

TEST(Helpers, MaxAndTileConverter) {
  EXPECT_EQ(max(3, 5), 5);
  EXPECT_EQ(max(5, 3), 5);
  EXPECT_EQ(max(-7, -9), -7);
  EXPECT_EQ(toTile("/"), (Tile{.object = '/', .energized = 0}));
  EXPECT_EQ(toTile("\xc3\xa9"), (Tile{.object = 0xC3, .energized = 0}));
}

TEST(Helpers, NoRowsOrEmptyPieceIsAnIndexFailure) {
  EXPECT_THROW(energy(Rows{}), utils::Stop);
  EXPECT_THROW(toTile(""), utils::Stop);
  auto noRows = grid2d::NewGrid<Tile>(3, 0, Tile{});
  StartBeams startBeams;
  EXPECT_THROW(captured([&] { return score(*noRows, {}, startBeams); }), utils::Stop);
}

class Score : public testing::Test {
 protected:
  // One simulation from the entry east at row 0, column 0: result and trace.
  std::pair<std::int64_t, std::string> run(grid2d::Grid<Tile>& grid) {
    StartBeams startBeams;
    BeamList beams = addBeam(startBeams, {}, beam(kEast, 0, 0));
    return captured([&] { return score(grid, std::move(beams), startBeams); });
  }
};

TEST_F(Score, PrintsTheWholeTrace) {
  // The beam turns north out of the grid at step 1, is still counted at step 2 and
  // gone from step 3; the split beam crosses the splitter at step 2, leaving south.
  auto grid = layout(".|");
  const auto [result, trace] = run(*grid);
  std::string expected =
      ".|\n\n"
      "r: 1 c: 2 tiles: 2\n"
      "0 : 1 : 0\n#.\n\n"
      "1 : 1 : 1\n##\n\n"
      "2 : 2 : 2\n##\n\n"
      "3 : 1 : 2\n##\n\n";
  for (int i = 4; i < kSteps; ++i) expected += std::to_string(i) + " : 0 : 2\n##\n\n";
  expected += "##\n\n";
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(result, 2);
}

TEST_F(Score, RendersZeroTilesAndWideCharacters) {
  // The first row is three bytes wide but two characters long.
  auto grid = layout("\xc3\xa9.\n.");
  const std::vector<std::string> got = lines(run(*grid).second);
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0], "\xc3\x83.\0"s);
  EXPECT_EQ(got[1], ".\0\0"s);
  EXPECT_EQ(got[2], "");
  EXPECT_EQ(got[3], "r: 2 c: 3 tiles: 6");
}

TEST_F(Score, BeamOnATileOfNoKindStaysLive) {
  for (const std::int32_t object : std::initializer_list<std::int32_t>{0, 'x', 0xC3}) {
    SCOPED_TRACE(object);
    auto grid = grid2d::NewGrid<Tile>(2, 1, Tile{.object = '.', .energized = 0});
    grid->Set(0, 0, Tile{.object = object, .energized = 0});
    const auto [result, trace] = run(*grid);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(grid->Get(0, 0).energized, kSteps);
    EXPECT_EQ(grid->Get(1, 0).energized, 0);
    const std::vector<std::string> got = lines(trace);
    for (int i = 0; i < kSteps; ++i) {
      // Step i's line follows the layout (2 lines), the header and i step blocks.
      EXPECT_EQ(got.at(3 + 3 * static_cast<std::size_t>(i)),
                std::to_string(i) + " : 1 : " + (i == 0 ? "0" : "1"));
    }
  }
}

TEST_F(Score, BeamCaughtInALoopMovesUntilTheLastStep) {
  // The entry beam circles the four tiles every four steps; at its second pass
  // the splitter's split beam is refused by the record.
  auto grid = layout("-\\\n\\/");
  const auto [result, trace] = run(*grid);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(grid->Get(0, 0).energized, kSteps / 4 + 1);  // once more by the split beam
  EXPECT_EQ(grid->Get(1, 0).energized, kSteps / 4);
  EXPECT_EQ(grid->Get(1, 1).energized, kSteps / 4);
  EXPECT_EQ(grid->Get(0, 1).energized, kSteps / 4);
  EXPECT_NE(trace.find("\n999 : 1 : 4\n"), std::string::npos);
}

// The trace as the simulation's steps define it, rendering and counting the whole
// grid after every step, to hold the patched map of `score` against.
std::string plainTrace(std::string_view text) {
  auto grid = layout(text);
  StartBeams startBeams;
  BeamList beams = addBeam(startBeams, {}, beam(kEast, 0, 0));
  const Rows G = grid->Matrix();
  const auto R = std::ssize(G), C = std::ssize(G[0]);
  std::string out = grid->StringWithFormatter(layoutFormatter) + "\n";
  out += "r: " + std::to_string(R) + " c: " + std::to_string(C) +
         " tiles: " + std::to_string(R * C) + "\n";
  std::vector<Cell> firstVisits;
  for (int i = 0; i < kSteps; ++i) {
    beams = rmBeams(beams);
    out += std::to_string(i) + " : " + std::to_string(beams.size()) + " : " +
           std::to_string(energy(G)) + "\n";
    moveBeams(G, beams, startBeams, firstVisits);
    out += grid->StringWithFormatter(energizedFormatter) + "\n";
  }
  return out + grid->StringWithFormatter(energizedFormatter) + "\n";
}

TEST_F(Score, TraceEqualsRenderingTheWholeGridEveryStep) {
  std::mt19937 random(16);
  for (int n = 0; n < 40; ++n) {
    std::string text;
    const int rows = 1 + static_cast<int>(random() % 7),
              columns = 1 + static_cast<int>(random() % 9);
    for (int r = 0; r < rows; ++r) {
      if (r > 0) text += '\n';
      // Rows of uneven length leave zero tiles; 'x' is a tile of no kind.
      const int length = r == 0 ? columns : static_cast<int>(random() % (columns + 1));
      for (int c = 0; c < length; ++c) text += "....../\\|-x"[random() % 11];
    }
    SCOPED_TRACE(text);
    auto grid = layout(text);
    EXPECT_EQ(run(*grid).second, plainTrace(text));
  }
}

TEST_F(Score, PrintsTheSameNumberOfLinesForAnyLayout) {
  for (const std::string_view text : {"", ".", "..\n/|", "|-\\\n...\n\n"}) {
    SCOPED_TRACE(text);
    auto grid = layout(text);
    const std::int64_t R = grid->SizeY();
    const std::string trace = run(*grid).second;
    EXPECT_EQ(std::ranges::count(trace, '\n'), linesPerSimulation(R));
  }
}

struct PartsCase {
  std::string_view name;
  std::string_view input;
  std::int64_t part1;
  std::int64_t part2;
};

const PartsCase kParts[] = {
    // One row without columns: every entry starts outside.
    {"empty", "", 0, 0},
    {"one tile", "/", 1, 1},
    {"open row", "....", 4, 4},
    {"mirror then out", ".\\", 2, 2},
    // The final newline adds a row of zero tiles, where the beam stays.
    {"mirror then zero row", ".\\\n", 3, 3},
    {"splitter", "|", 1, 1},
    {"splitter then zero row", "|\n", 2, 2},
    {"short row", "..\\\n.", 4, 4},
    {"sample", kSample, 46, 51},
};

class Parts : public testing::TestWithParam<PartsCase> {};

TEST_P(Parts, ScoreTheEntries) {
  EXPECT_EQ(captured([] { return Part1(GetParam().input); }).first, GetParam().part1);
  EXPECT_EQ(captured([] { return Part2(GetParam().input); }).first, GetParam().part2);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Parts, testing::ValuesIn(kParts), [](const auto& info) {
  std::string name(info.param.name);
  std::ranges::replace(name, ' ', '_');
  return name;
});

TEST(Part2, SimulatesEveryEdgeEntryInOrderOnAFreshGrid) {
  const std::string trace = captured([] { return Part2("..\n.."); }).second;
  const std::vector<std::string> got = lines(trace);
  // The map after step 0 of each simulation shows where its entry beam stood.
  std::vector<std::string> firstMaps;
  for (std::size_t i = 0; i + 2 < got.size(); ++i) {
    if (got[i] == "0 : 1 : 0") firstMaps.push_back(got[i + 1] + "/" + got[i + 2]);
  }
  EXPECT_EQ(firstMaps, (std::vector<std::string>{"#./..", ".#/..", "../#.", "../.#", "#./..",
                                                 "../#.", ".#/..", "../.#"}));
  EXPECT_EQ(std::ranges::count(trace, '\n'), 8 * linesPerSimulation(2));
}

TEST(Part1, PrintsOneSimulationFromTheTopLeftHeadingEast) {
  const auto [result, trace] = captured([] { return Part1(".-\n.."); });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(std::ranges::count(trace, '\n'), linesPerSimulation(2));
  EXPECT_NE(trace.find("r: 2 c: 2 tiles: 4\n0 : 1 : 0\n#.\n..\n"), std::string::npos);
}

TEST(Part1, LongerRowStopsWithInvalidX) {
  try {
    captured([] { return Part1("..\n..."); });
    FAIL() << "no stop";
  } catch (const utils::Stop& stop) {
    EXPECT_EQ(stop.text(), "invalid x");
  }
}

}  // namespace
}  // namespace day16
