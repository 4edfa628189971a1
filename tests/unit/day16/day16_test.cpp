// The beam solver: the transitions, one simulation against a literal one, its trace,
// the entries of Part2 and the checks' answers.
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

#include "day16/entries.hpp"
#include "day16/formatters.hpp"
#include "day16/graph.hpp"
#include "day16/sample.hpp"
#include "day16/simulation.hpp"
#include "day16/transition.hpp"
#include "stop_text.hpp"
#include "support/layouts.hpp"
#include "utils/inputs/inputs.hpp"
#include "utils/output.hpp"
#include "utils/stop.hpp"

namespace day16 {
namespace {

using namespace std::string_literals;
using testing_support::stopText;

Beam beam(std::int32_t dir, std::int64_t r, std::int64_t c, bool rm = false) {
  return Beam{.dir = dir, .r = r, .c = c, .rm = rm};
}

// Captures standard output while it lives, and ends the capture on every path
// out, a stop included.
class StdoutCapture {
 public:
  StdoutCapture() = default;
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  std::string take() {
    sink_.Flush();
    return std::move(text_);
  }

 private:
  std::string text_;
  utils::TextSink textSink_{text_};
  utils::Stream sink_{textSink_, utils::Stream::Mode::buffered, std::size_t{64} * 1024};
  utils::ScopedStreams scoped_{sink_, sink_};
};

// Runs `f` quietly; gives its result and everything it printed.
template <typename F>
auto captured(F&& f) {
  StdoutCapture capture;
  auto result = f();
  return std::pair{result, capture.take()};
}

// Runs `f` with standard output discarding what it is given; gives its result.
template <typename F>
auto quietly(F&& f) {
  utils::Stream discarding = utils::Stream::Discarding();
  const utils::ScopedStreams scoped(discarding, discarding);
  return f();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string_view line : inputs::Split(text, "\n")) out.emplace_back(line);
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::int64_t linesPerSimulation(std::int64_t R) { return kSteps * (R + 2) + 2 * R + 3; }

std::vector<Tile> cellsOf(const grid2d::Grid<Tile>& grid) {
  std::vector<Tile> cells;
  for (const auto row : grid.Matrix()) cells.insert(cells.end(), row.begin(), row.end());
  return cells;
}

// The moves of one literal step, after the removal: the beams one by one through
// the turn table, each split beam started with addBeam's scans of the record and
// the list.
void literalMoves(Rows G, BeamList& beams, StartBeams& startBeams) {
  const std::int64_t R = std::ssize(G), C = std::ssize(utils::At(G, 0));
  const std::size_t n = beams.size();
  for (std::size_t j = 0; j < n; ++j) {
    const Beam b = beams[j];
    if (!(0 <= b.r && b.r < R && 0 <= b.c && b.c < C)) {
      beams[j].rm = true;
      continue;
    }
    Tile& tile = utils::At(utils::At(G, b.r), b.c);
    ++tile.energized;
    const std::optional<Turn> turn = transition(b.dir, tile.object);
    if (!turn) continue;
    Beam turned = b;
    turned.dir = turn->dir;
    beams[j] = advance(turned);
    if (turn->split) beams = addBeam(startBeams, std::move(beams), beam(*turn->split, b.r, b.c));
  }
}

// The literal simulation, to hold score against: every step renders and counts
// the whole grid and makes the literal moves.
std::string literalScore(grid2d::Grid<Tile>& grid, BeamList beams, StartBeams& startBeams) {
  const Rows G = grid.Matrix();
  const std::int64_t R = std::ssize(G), C = std::ssize(utils::At(G, 0));
  std::string out = grid.StringWithFormatter(layoutFormatter) + "\n";
  out += "r: " + std::to_string(R) + " c: " + std::to_string(C) +
         " tiles: " + std::to_string(R * C) + "\n";
  for (int i = 0; i < kSteps; ++i) {
    beams = rmBeams(std::span<const Beam>(beams));
    out += std::to_string(i) + " : " + std::to_string(beams.size()) + " : " +
           std::to_string(energy(G)) + "\n";
    literalMoves(G, beams, startBeams);
    out += grid.StringWithFormatter(energizedFormatter) + "\n";
  }
  return out + grid.StringWithFormatter(energizedFormatter) + "\n";
}

// The tiles energized by a literal simulation of `steps` steps from `entry` alone,
// with no trace: so many steps that the beams settle where score's 1000 do not.
std::int64_t literalEnergy(std::string_view text, const Beam& entry, std::int64_t steps) {
  const auto grid = convert(text);
  StartBeams startBeams;
  BeamList beams = addBeam(startBeams, {}, entry);
  for (std::int64_t i = 0; i < steps; ++i) {
    beams = rmBeams(std::move(beams));
    literalMoves(grid->Matrix(), beams, startBeams);
  }
  return energy(grid->Matrix());
}

// Part2 as its steps define it: a fresh conversion, record and literal simulation
// for every edge entry in turn. Gives each entry's score and all the traces.
std::pair<std::vector<std::int64_t>, std::string> literalPart2(std::string_view input) {
  const auto measured = convert(input);
  const std::int64_t R = measured->SizeY(), C = measured->SizeX();
  std::vector<std::int64_t> scores;
  std::string trace;
  const auto simulate = [&](std::int32_t dir, std::int64_t r, std::int64_t c) {
    const auto grid = convert(input);
    StartBeams startBeams;
    trace += literalScore(*grid, addBeam(startBeams, {}, beam(dir, r, c)), startBeams);
    scores.push_back(energy(grid->Matrix()));
  };
  for (std::int64_t r = 0; r < R; ++r) {
    simulate(kEast, r, 0);
    simulate(kWest, r, C - 1);
  }
  for (std::int64_t c = 0; c < C; ++c) {
    simulate(kSouth, 0, c);
    simulate(kNorth, R - 1, c);
  }
  return {scores, trace};
}

// A layout of up to `maxRows` rows, each up to `maxColumns` characters, about one
// in `oneIn` a mirror or splitter: rows of uneven length leave zero tiles, 'x' and
// a two-byte character are tiles of no kind, and a final newline adds a row.
std::string randomLayout(std::mt19937& random, int maxRows, int maxColumns, int oneIn) {
  const auto roll = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int rows = 1 + roll(maxRows), columns = roll(maxColumns + 1);
  std::string text;
  for (int r = 0; r < rows; ++r) {
    if (r > 0) text += '\n';
    const int length = r == 0 || roll(3) > 0 ? columns : roll(columns + 1);
    for (int c = 0; c < length; ++c) {
      const int tile = roll(4 * oneIn + 2);
      text += tile < 4             ? std::string(1, "/\\|-"[tile])
              : tile == 4          ? "x"
              : tile == 5 && r > 0 ? "\xc3\xa9"
                                   : ".";
    }
  }
  if (roll(4) == 0) text += '\n';
  return text;
}

// What a simulation starts from: its beams, its record, and counters that the grid
// already holds (the programs always start on a fresh grid; score takes any).
struct Start {
  BeamList beams;
  StartBeams startBeams;
  struct Counter {
    std::int64_t x, y, energized;
  };
  std::vector<Counter> counters;
};

// A start of every sort that score may be handed: beams inside and outside the
// grid, of the four headings and of none, marked or not, started through the
// record or put straight into the list, repeated; a record that may already hold
// a split beam, or one that differs from it by its mark alone; beams meeting at a
// splitter; and now and then tiles already energized, or below zero.
Start randomStart(std::mt19937& random, const grid2d::Grid<Tile>& grid) {
  const std::int64_t R = grid.SizeY(), C = grid.SizeX();
  const auto roll = [&](std::int64_t n) { return static_cast<std::int64_t>(random() % n); };
  const std::int32_t headings[] = {kNorth, kEast, kSouth, kWest, kNorth, kEast, 'q', 0};
  const auto any = [&] {
    return beam(headings[roll(8)], roll(R + 2) - 1, roll(C + 2) - 1, roll(6) == 0);
  };
  // The beam that each splitter starts.
  std::vector<Beam> splits;
  for (std::int64_t y = 0; y < R; ++y) {
    for (std::int64_t x = 0; x < C; ++x) {
      const std::int32_t object = grid.Get(x, y).object;
      if (object == kVerticalSplitter) splits.push_back(beam(kSouth, y, x));
      if (object == kHorizontalSplitter) splits.push_back(beam(kWest, y, x));
    }
  }
  Start start;
  const bool recorded = roll(2) == 0;
  for (const Beam& split : splits) {
    if (recorded && roll(2) == 0) {
      start.startBeams.started.push_back(beam(split.dir, split.r, split.c, roll(2) == 0));
    }
  }
  for (std::int64_t n = 1 + roll(3); n > 0; --n) {
    const Beam b = any();
    if (roll(4) == 0) {
      start.beams.push_back(b);
    } else {
      start.beams = addBeam(start.startBeams, std::move(start.beams), b);
    }
    if (roll(5) == 0) start.beams.push_back(b);
  }
  // Now and then beams that meet at a splitter in its split beam's state: one
  // standing in it, one about to move into it, and one splitting there.
  if (!splits.empty() && roll(3) == 0) {
    const Beam split = splits[static_cast<std::size_t>(roll(std::ssize(splits)))];
    const bool vertical = split.dir == kSouth;
    std::vector<Beam> meeting = {
        split, beam(vertical ? kEast : kNorth, split.r, split.c),
        vertical ? beam(kSouth, split.r - 1, split.c) : beam(kWest, split.r, split.c + 1)};
    std::shuffle(meeting.begin(), meeting.end(), random);
    start.beams.insert(start.beams.end(), meeting.begin(), meeting.begin() + 1 + roll(3));
  }
  for (std::int64_t n = R > 0 && C > 0 && roll(4) == 0 ? 3 : 0; n > 0; --n) {
    start.counters.push_back({roll(C), roll(R), roll(4) - 1});
  }
  return start;
}

// Where two traces first differ, for a failure that a reader can follow; empty
// when they are the same.
std::string firstDifference(const std::string& got, const std::string& expected) {
  const auto [g, e] = std::ranges::mismatch(got, expected);
  if (g == got.end() && e == expected.end()) return "";
  const auto at = g - got.begin();
  const auto lineStart = got.rfind('\n', at == 0 ? 0 : at - 1);
  const auto from = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
  return "at byte " + std::to_string(at) + ", line " +
         std::to_string(std::count(got.begin(), g, '\n') + 1) + ": got \"" + got.substr(from, 40) +
         "\", expected \"" + expected.substr(from, 40) + "\"";
}

// Runs score, traced and quietly, and the literal simulation from the same start
// on three grids of `text`; the traces must be the same, and all three must leave
// the same result, counters and record.
void expectSameAsLiteral(std::string_view text, const Start& start) {
  const auto fast = convert(text), quiet = convert(text), literal = convert(text);
  for (const auto& [x, y, energized] : start.counters) {
    for (grid2d::Grid<Tile>* grid : {fast.get(), quiet.get(), literal.get()}) {
      grid->Set(x, y, Tile{.object = grid->Get(x, y).object, .energized = energized});
    }
  }
  StartBeams fastRecord = start.startBeams, quietRecord = start.startBeams,
             literalRecord = start.startBeams;
  const auto [result, trace] = captured([&] { return score(*fast, start.beams, fastRecord); });
  EXPECT_EQ(firstDifference(trace, literalScore(*literal, start.beams, literalRecord)), "");
  EXPECT_EQ(result, energy(literal->Matrix()));
  EXPECT_EQ(cellsOf(*fast), cellsOf(*literal));
  EXPECT_EQ(fastRecord.started, literalRecord.started);
  EXPECT_EQ(quietly([&] { return score(*quiet, start.beams, quietRecord); }), result);
  EXPECT_EQ(cellsOf(*quiet), cellsOf(*literal));
  EXPECT_EQ(quietRecord.started, literalRecord.started);
}

// The trace of the entry east into ".|", worked out by hand: the beam turns north
// out of the grid at step 1, is still counted at step 2 and gone from step 3; the
// split beam crosses the splitter at step 2, leaving south.
std::string splitterTrace() {
  std::string trace =
      ".|\n\n"
      "r: 1 c: 2 tiles: 2\n"
      "0 : 1 : 0\n#.\n\n"
      "1 : 1 : 1\n##\n\n"
      "2 : 2 : 2\n##\n\n"
      "3 : 1 : 2\n##\n\n";
  for (int i = 4; i < kSteps; ++i) trace += std::to_string(i) + " : 0 : 2\n##\n\n";
  return trace + "##\n\n";
}

TEST(LiteralSimulation, PrintsTheTraceWorkedOutByHand) {
  const auto grid = convert(".|");
  StartBeams startBeams;
  EXPECT_EQ(literalScore(*grid, addBeam(startBeams, {}, beam(kEast, 0, 0)), startBeams),
            splitterTrace());
  EXPECT_EQ(startBeams.started, (BeamList{beam(kEast, 0, 0), beam(kSouth, 0, 1)}));
}

// A beam heading `dir` on the centre of a 3x3 grid whose centre holds `object`:
// where its next move takes it and which beam that move starts.
struct TurnCase {
  std::int32_t dir = 0;
  std::int32_t object = 0;
  Beam moved;
  std::optional<Beam> split;
};

const TurnCase kTurns[] = {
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
    // Objects of no kind leave the beam where it is.
    {kEast, 0, beam(kEast, 1, 1), {}},
    {kNorth, 'x', beam(kNorth, 1, 1), {}},
    {kSouth, 0xC3, beam(kSouth, 1, 1), {}},
};

TEST(BeamGraph, FollowsTheTurnTable) {
  for (const TurnCase& tc : kTurns) {
    SCOPED_TRACE(std::string("heading ") + char(tc.dir) + " on object " +
                 std::to_string(tc.object));
    const auto grid = grid2d::NewGrid<Tile>(3, 3, Tile{.object = '.', .energized = 0});
    grid->Set(1, 1, Tile{.object = tc.object, .energized = 0});
    const BeamGraph graph(*grid);
    const std::optional<State> here = graph.StateOf(beam(tc.dir, 1, 1));
    ASSERT_TRUE(here);
    const Node& node = graph[*here];
    ASSERT_NE(node.next, kOutside);
    EXPECT_EQ(graph.BeamOf(node.next), tc.moved);
    if (tc.split) {
      ASSERT_NE(node.split, kNoSplit);
      EXPECT_EQ(graph.BeamOf(node.split), *tc.split);
    } else {
      EXPECT_EQ(node.split, kNoSplit);
    }
  }
}

TEST(BeamGraph, StatesAreBeamsInsideTheGridWithAHeadingOfTheFour) {
  const auto grid = convert("...\n...");
  const BeamGraph graph(*grid);
  EXPECT_EQ(graph.States(), 24u);
  for (const Beam& b : {beam(kNorth, 0, 0), beam(kWest, 1, 2), beam(kSouth, 0, 1, true)}) {
    const std::optional<State> s = graph.StateOf(b);
    ASSERT_TRUE(s);
    EXPECT_EQ(graph.BeamOf(*s), beam(b.dir, b.r, b.c));
    EXPECT_EQ(graph.TileAt(b), b.r * 3 + b.c);
  }
  for (const Beam& b : {beam(kNorth, -1, 0), beam(kEast, 2, 0), beam(kEast, 0, 3)}) {
    EXPECT_FALSE(graph.StateOf(b));
    EXPECT_FALSE(graph.TileAt(b));
  }
  EXPECT_FALSE(graph.StateOf(beam('q', 1, 1)));
  EXPECT_EQ(graph.TileAt(beam('q', 1, 1)), 4u);
}

TEST(BeamGraph, MovesOffTheEdgeLeaveTheGrid) {
  const auto grid = convert("|");
  const BeamGraph graph(*grid);
  for (const std::int32_t dir : kHeadings) {
    EXPECT_EQ(graph[*graph.StateOf(beam(dir, 0, 0))].next, kOutside) << char(dir);
  }
  EXPECT_EQ(graph[*graph.StateOf(beam(kEast, 0, 0))].split, graph.StateOf(beam(kSouth, 0, 0)));
  EXPECT_EQ(BeamGraph(*convert("")).States(), 0u);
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
  EXPECT_EQ(energizedFormatter(Tile{.object = '.', .energized = -3}, 0, 0), '.');
}

TEST(Helpers, TileConverterTakesTheFirstByte) {
  EXPECT_EQ(toTile("/"), (Tile{.object = '/', .energized = 0}));
  EXPECT_EQ(toTile("\xc3\xa9"), (Tile{.object = 0xC3, .energized = 0}));
  EXPECT_EQ(toTile("\xff"), (Tile{.object = 255, .energized = 0}));
}

TEST(Helpers, EnergyCountsTilesAboveZero) {
  const auto grid = convert("...\n...");
  grid->Set(0, 0, Tile{.object = '.', .energized = 3});
  grid->Set(2, 1, Tile{.object = '.', .energized = 1});
  grid->Set(1, 1, Tile{.object = '.', .energized = -1});
  EXPECT_EQ(energy(grid->Matrix()), 2);
  EXPECT_EQ(energy(convert("\n")->Matrix()), 0);
}

TEST(Helpers, NoRowsOrEmptyPieceIsAnIndexFailure) {
  constexpr std::string_view kFirstOfNone = "index out of range: index 0, length 0";
  EXPECT_EQ(stopText([] { energy(Rows{}); }), kFirstOfNone);
  EXPECT_EQ(stopText([] { toTile(""); }), kFirstOfNone);
  auto noRows = grid2d::NewGrid<Tile>(3, 0, Tile{});
  StartBeams startBeams;
  EXPECT_EQ(stopText([&] { captured([&] { return score(*noRows, {}, startBeams); }); }),
            kFirstOfNone);
}

class Score : public testing::Test {
 protected:
  // One simulation from the entry east at row 0, column 0: result and trace.
  static std::pair<std::int64_t, std::string> run(grid2d::Grid<Tile>& grid) {
    return captured([&] { return scoreEntry(grid, beam(kEast, 0, 0)); });
  }
};

TEST_F(Score, PrintsTheWholeTrace) {
  const auto grid = convert(".|");
  const auto [result, trace] = run(*grid);
  EXPECT_EQ(trace, splitterTrace());
  EXPECT_EQ(result, 2);
}

TEST_F(Score, RendersZeroTilesAndWideCharacters) {
  // The first row is three bytes wide but two characters long.
  const auto grid = convert("\xc3\xa9.\n.");
  const std::vector<std::string> got = lines(run(*grid).second);
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0], "\xc3\x83.\0"s);
  EXPECT_EQ(got[1], ".\0\0"s);
  EXPECT_EQ(got[2], "");
  EXPECT_EQ(got[3], "r: 2 c: 3 tiles: 6");
}

TEST_F(Score, TracesALayoutMadeWhileOutputWasDiscarded) {
  const auto grid = convert(".|");
  const std::optional<Layout> layout = quietly([&] { return std::optional<Layout>(*grid); });
  EXPECT_FALSE(layout->rendering.has_value());
  StartBeams startBeams;
  const auto [result, trace] = captured([&] {
    return score(*grid, *layout, addBeam(startBeams, {}, beam(kEast, 0, 0)), startBeams);
  });
  EXPECT_EQ(trace, splitterTrace());
  EXPECT_EQ(result, 2);
}

TEST_F(Score, BeamThatCannotTurnStaysLive) {
  // On a tile of no kind, or with a heading of no kind, a beam never moves: its
  // tile gains one every step and the beam counts as live in every step line.
  const struct {
    std::int32_t object;
    std::int32_t dir;
  } cases[] = {{0, kEast}, {'x', kEast}, {0xC3, kEast}, {'|', 'q'}, {'-', 0}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::to_string(tc.object) + " heading " + std::to_string(tc.dir));
    auto grid = grid2d::NewGrid<Tile>(2, 1, Tile{.object = '.', .energized = 0});
    grid->Set(0, 0, Tile{.object = tc.object, .energized = 0});
    StartBeams startBeams;
    const auto [result, trace] = captured(
        [&] { return score(*grid, addBeam(startBeams, {}, beam(tc.dir, 0, 0)), startBeams); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(grid->Get(0, 0).energized, kSteps);
    EXPECT_EQ(grid->Get(1, 0).energized, 0);
    EXPECT_EQ(startBeams.started, BeamList{beam(tc.dir, 0, 0)});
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
  auto grid = convert("-\\\n\\/");
  const auto [result, trace] = run(*grid);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(grid->Get(0, 0).energized, kSteps / 4 + 1);  // once more by the split beam
  EXPECT_EQ(grid->Get(1, 0).energized, kSteps / 4);
  EXPECT_EQ(grid->Get(1, 1).energized, kSteps / 4);
  EXPECT_EQ(grid->Get(0, 1).energized, kSteps / 4);
  EXPECT_NE(trace.find("\n999 : 1 : 4\n"), std::string::npos);
}

TEST_F(Score, SplitterStartsOneSplitBeamFromEitherSide) {
  // Both entry beams meet the splitter in step 0 and turn north out of the grid;
  // only the first starts the split beam, which stands on the splitter in step 1.
  auto grid = convert("|");
  StartBeams startBeams;
  BeamList beams = addBeam(startBeams, {}, beam(kEast, 0, 0));
  beams = addBeam(startBeams, std::move(beams), beam(kWest, 0, 0));
  const std::string trace =
      captured([&] { return score(*grid, std::move(beams), startBeams); }).second;
  EXPECT_EQ(startBeams.started,
            (BeamList{beam(kEast, 0, 0), beam(kWest, 0, 0), beam(kSouth, 0, 0)}));
  EXPECT_EQ(grid->Get(0, 0).energized, 3);
  const std::vector<std::string> got = lines(trace);
  EXPECT_EQ(got.at(3), "0 : 2 : 0");
  EXPECT_EQ(got.at(6), "1 : 3 : 1");  // the two beams outside are not yet found
  EXPECT_EQ(got.at(9), "2 : 1 : 1");  // the split beam has left in its turn
  EXPECT_EQ(got.at(12), "3 : 0 : 1");
}

TEST_F(Score, RecordRefusesOnlyEqualBeams) {
  // The record holds the split beam marked, which is not an equal beam.
  auto grid = convert("|");
  StartBeams startBeams{.started = {beam(kSouth, 0, 0, true)}};
  const Start start{.beams = {beam(kEast, 0, 0)}, .startBeams = startBeams, .counters = {}};
  const std::string trace = captured([&] { return score(*grid, start.beams, startBeams); }).second;
  EXPECT_EQ(startBeams.started, (BeamList{beam(kSouth, 0, 0, true), beam(kSouth, 0, 0)}));
  EXPECT_NE(trace.find("\n1 : 2 : 1\n"), std::string::npos);
  expectSameAsLiteral("|", start);
}

TEST_F(Score, SplitBeamEqualToALiveBeamIsRefusedForGood) {
  // A beam stands in the state of the splitter's split beam when another beam
  // splits there: one that has just moved in, or one still to move in this step.
  // The split beam is recorded but not started, then or later.
  const struct {
    std::string_view layout;
    BeamList beams;
    BeamList record;
  } cases[] = {
      {".\n|", {beam(kSouth, 0, 0), beam(kEast, 1, 0)}, {beam(kSouth, 1, 0)}},
      {"..\n.|", {beam(kEast, 1, 1), beam(kSouth, 1, 1), beam(kEast, 1, 0)}, {beam(kSouth, 1, 1)}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.layout);
    auto grid = convert(tc.layout);
    StartBeams startBeams;
    const std::string trace = captured([&] { return score(*grid, tc.beams, startBeams); }).second;
    EXPECT_EQ(startBeams.started, tc.record);
    EXPECT_EQ(std::ranges::count(trace, '\n'), linesPerSimulation(2));
    expectSameAsLiteral(tc.layout, Start{.beams = tc.beams, .startBeams = {}, .counters = {}});
  }
}

TEST_F(Score, PrintsTheSameNumberOfLinesForAnyLayout) {
  for (const std::string_view text : {"", ".", "..\n/|", "|-\\\n...\n\n"}) {
    SCOPED_TRACE(text);
    auto grid = convert(text);
    const std::int64_t R = grid->SizeY();
    const std::string trace = run(*grid).second;
    EXPECT_EQ(std::ranges::count(trace, '\n'), linesPerSimulation(R));
  }
}

TEST_F(Score, AgreesWithTheLiteralSimulationOnLayoutsOfEveryShape) {
  const std::string_view shapes[] = {
      "",                 // one row without columns
      "\n\n",             // rows without columns
      "/|-\\.|",          // one row
      "|\n-\n/\n.\n\\",   // one column
      "/-\\\n|.|\n\\-/",  // a ring of mirrors and splitters
      "..\\\n.\n",        // a short row and a final newline: zero tiles
      "\xc3\xa9|\n-/.",   // a wide character
      kSample,
  };
  std::mt19937 random(16);
  for (const std::string_view text : shapes) {
    SCOPED_TRACE(text);
    const auto grid = convert(text);
    for (int n = 0; n < 6; ++n) {
      expectSameAsLiteral(text, randomStart(random, *grid));
    }
  }
}

TEST_F(Score, AgreesWithTheLiteralSimulationOnRandomLayouts) {
  std::mt19937 random(1016);
  // Small layouts of every density, then larger dense ones, where many beams
  // live at once and splits are refused by the list as well as by the record.
  const struct { int layouts, maxRows, maxColumns; } sizes[] = {{150, 7, 9}, {6, 24, 24}};
  for (const auto& size : sizes) {
    for (int n = 0; n < size.layouts; ++n) {
      const std::string text = randomLayout(random, size.maxRows, size.maxColumns, 1 + n % 8);
      SCOPED_TRACE(text);
      const auto grid = convert(text);
      expectSameAsLiteral(text, randomStart(random, *grid));
    }
  }
}

struct AnswersCase {
  std::string_view name;
  std::string_view input;
  std::int64_t part1;
  std::int64_t part2;
};

const AnswersCase kAnswers[] = {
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

class Answers : public testing::TestWithParam<AnswersCase> {};

TEST_P(Answers, ScoreTheEntries) {
  EXPECT_EQ(captured([] { return Part1(GetParam().input); }).first, GetParam().part1);
  EXPECT_EQ(captured([] { return Part2(GetParam().input); }).first, GetParam().part2);
}

TEST_P(Answers, AreTheSameWithoutATrace) {
  EXPECT_EQ(quietly([] { return Part1(GetParam().input); }), GetParam().part1);
  EXPECT_EQ(quietly([] { return Part2(GetParam().input); }), GetParam().part2);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Answers, testing::ValuesIn(kAnswers), [](const auto& testCase) {
  std::string name(testCase.param.name);
  std::ranges::replace(name, ' ', '_');
  return name;
});

TEST(Part2, SimulatesEveryEdgeEntryInOrderOnAFreshGrid) {
  // Two rows and three columns, so that rows and columns cannot stand in for
  // each other: 2R + 2C = 10 simulations.
  const std::string trace = captured([] { return Part2("...\n..."); }).second;
  const std::vector<std::string> got = lines(trace);
  // The map after step 0 of each simulation shows where its entry beam stood.
  std::vector<std::string> firstMaps;
  for (std::size_t i = 0; i + 2 < got.size(); ++i) {
    if (got[i] == "0 : 1 : 0") firstMaps.push_back(got[i + 1] + "/" + got[i + 2]);
  }
  EXPECT_EQ(firstMaps, (std::vector<std::string>{
                           "#../...", "..#/...",                        // row 0: east, west
                           ".../#..", ".../..#",                        // row 1: east, west
                           "#../...", ".../#..",                        // column 0: south, north
                           ".#./...", ".../.#.", "..#/...", ".../..#",  // columns 1 and 2
                       }));
  EXPECT_EQ(std::ranges::count(trace, '\n'), 10 * linesPerSimulation(2));
}

TEST(Part2, AgreesWithEveryEntrySimulatedLiterally) {
  std::mt19937 random(22);
  for (int n = 0; n < 12; ++n) {
    const std::string text = randomLayout(random, 5, 6, 1 + n % 6);
    SCOPED_TRACE(text);
    const auto [answer, trace] = captured([&] { return Part2(text); });
    const auto [scores, expected] = literalPart2(text);
    EXPECT_EQ(firstDifference(trace, expected), "");
    // The best entry's score: no entry scores more, and some entry scores it.
    EXPECT_EQ(std::ranges::count_if(scores, [best = answer](std::int64_t s) { return s > best; }),
              0);
    EXPECT_NE(std::ranges::find(scores, answer), scores.end());
  }
}

TEST(Part2, NeverAnswersLessThanPart1NorMoreThanTheTiles) {
  std::mt19937 random(7);
  for (int n = 0; n < 8; ++n) {
    const std::string text = randomLayout(random, 6, 6, 3);
    SCOPED_TRACE(text);
    const auto grid = convert(text);
    const std::int64_t part2 = captured([&] { return Part2(text); }).first;
    EXPECT_GE(part2, captured([&] { return Part1(text); }).first);
    EXPECT_LE(part2, grid->SizeX() * grid->SizeY());
  }
}

TEST(Part1, PrintsOneSimulationFromTheTopLeftHeadingEast) {
  const auto [result, trace] = captured([] { return Part1(".-\n.."); });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(std::ranges::count(trace, '\n'), linesPerSimulation(2));
  EXPECT_NE(trace.find("r: 2 c: 2 tiles: 4\n0 : 1 : 0\n#.\n..\n"), std::string::npos);
}

TEST(Part1, LongerRowStopsWithInvalidX) {
  EXPECT_EQ(stopText([] { captured([] { return Part1("..\n..."); }); }), "invalid x");
}

// A layout of `rows` rows of `columns` tiles, each a mirror or splitter with
// probability `density` and open otherwise.
std::string layoutOfDensity(std::mt19937& random, int rows, int columns, double density) {
  std::bernoulli_distribution turns(density);
  std::string text;
  for (int r = 0; r < rows; ++r) {
    if (r > 0) text += '\n';
    for (int c = 0; c < columns; ++c) text += turns(random) ? "/\\|-"[random() % 4] : '.';
  }
  return text;
}

// What Part1 and Part2 give, scored by the simulation with no trace, and, for
// layouts small enough, the settled counts of literal simulations of as many steps
// as the layout has states, after which no beam reaches a tile it has not reached.
struct Simulated {
  std::int64_t part1 = 0, part2 = 0;
  Beam entry2;  // the first edge entry that gives part2
  std::optional<std::int64_t> settled1, settled2;
  std::optional<std::pair<std::int64_t, std::int64_t>> traced;  // Part1 and Part2 traced
};

// The most tiles of a layout that the property tests also run traced.
constexpr std::int64_t kTracedTiles = 36;

Simulated simulate(const std::string& text, std::int64_t settleTiles) {
  Simulated got;
  const auto grid = convert(text);
  const std::int64_t R = grid->SizeY(), C = grid->SizeX();
  const std::int64_t steps = std::max<std::int64_t>(kSteps, 4 * R * C + 1);
  got.part1 = quietly([&] { return Part1(text); });
  // The quiet simulation is held to the traced one above; small layouts run traced too.
  if (R * C <= kTracedTiles) {
    got.traced = {captured([&] { return Part1(text); }).first,
                  captured([&] { return Part2(text); }).first};
  }
  if (R * C <= 4 * settleTiles) got.settled1 = literalEnergy(text, entryBeam(kEast, 0, 0), steps);
  quietly([&] {
    const Layout layout(*grid);
    std::int64_t settled = 0;
    for (const Beam& entry : edgeEntries(R, C)) {
      const std::int64_t score = scoreEntry(*copyOf(*grid), layout, entry);
      if (score > got.part2 || got.entry2 == Beam{}) got.entry2 = entry;
      got.part2 = std::max(got.part2, score);
      if (R * C <= settleTiles) settled = std::max(settled, literalEnergy(text, entry, steps));
    }
    if (R * C <= settleTiles) got.settled2 = settled;
    return 0;
  });
  return got;
}

void expectCountsOfTheSimulation(const std::string& text, std::int64_t settleTiles) {
  SCOPED_TRACE(text);
  const Simulated simulated = simulate(text, settleTiles);
  const Counts part1 = CountPart1(text), part2 = CountPart2(text);
  EXPECT_EQ(part1.energized, simulated.part1);
  if (simulated.traced) {
    EXPECT_EQ(part1.energized, simulated.traced->first);
    EXPECT_EQ(part2.energized, simulated.traced->second);
  }
  EXPECT_EQ(part1.entry, entryBeam(kEast, 0, 0));
  EXPECT_GE(part1.settled, part1.energized);
  if (simulated.settled1) {
    EXPECT_EQ(part1.settled, *simulated.settled1);
  }
  EXPECT_EQ(part2.energized, simulated.part2);
  EXPECT_EQ(part2.entry, simulated.entry2);
  EXPECT_GE(part2.settled, part2.energized);
  if (simulated.settled2) {
    EXPECT_EQ(part2.settled, *simulated.settled2);
  }
}

TEST(Counts, AreTheSimulationsOnLayoutsOfEverySizeAndDensity) {
  std::mt19937 random(2016);
  const double densities[] = {0, 0.01, 0.05, 0.15, 0.3, 0.6, 1};
  for (int n = 0; n < 240; ++n) {
    // Mostly small layouts, where the settled counts are simulated too; one row or
    // one column now and then.
    const int most = n % 4 == 0 ? 60 : 14;
    const int rows = n % 10 == 1 ? 1 : 1 + static_cast<int>(random() % most);
    const int columns = n % 10 == 2 ? 1 : 1 + static_cast<int>(random() % most);
    const double density = densities[random() % std::size(densities)];
    expectCountsOfTheSimulation(layoutOfDensity(random, rows, columns, density), 200);
  }
}

TEST(Counts, AreTheSimulationsOnLayoutsOfOddShapes) {
  // Short rows, zero tiles, tiles of no kind, wide characters and final newlines.
  std::mt19937 random(1622);
  for (int n = 0; n < 60; ++n) {
    expectCountsOfTheSimulation(randomLayout(random, 8, 10, 1 + n % 6), 200);
  }
  for (const std::string_view text : {"", "\n\n", "/-\\\n|.|\n\\-/", "-\\\n\\/"}) {
    expectCountsOfTheSimulation(std::string(text), 200);
  }
}

TEST(Counts, AreTheSimulationsWhereTheStepsCutTheCountOfManyBeams) {
  // Serpentines with a few tiles turned into mirrors and splitters: split beams
  // branch off paths longer than the steps, so a step more or less for a split beam
  // changes the count.
  std::mt19937 random(1000);
  for (int n = 0; n < 150; ++n) {
    const int rows = 20 + static_cast<int>(random() % 41),
              columns = 20 + static_cast<int>(random() % 41);
    std::string text = support::SerpentineLayout(rows, columns);
    for (int k = 1 + static_cast<int>(random() % 8); k > 0;) {
      char& tile = text[random() % text.size()];
      if (tile != '\n') tile = "|-/\\"[k-- % 4];
    }
    expectCountsOfTheSimulation(text, 1000);
  }
}

TEST(Counts, OfPart2SettleAtTheMostOfAnyEntryNotAtTheBestEntrys) {
  // Two serpentines, 20 by 60 above 40 by 60: the first entry, east into the top
  // row, energizes 1000 tiles of the upper one and settles at its 1200 and 2 more
  // below; the entry east into row 21 energizes as many but comes later, and settles
  // at all 2400 of the lower one.
  const std::string text =
      support::SerpentineLayout(20, 60) + "\n" + support::SerpentineLayout(40, 60);
  const Counts part2 = CountPart2(text);
  EXPECT_EQ(part2.energized, 1000);
  EXPECT_EQ(part2.entry, entryBeam(kEast, 0, 0));
  EXPECT_EQ(part2.settled, 2400);
  EXPECT_EQ(CountPart1(text).settled, 1202);
}

TEST(Counts, LongerRowStopsWithInvalidXAsPart1Does) {
  for (const std::string_view text : {"..\n...", "..\n.\xc3\xa9."}) {
    EXPECT_EQ(stopText([&] { CountPart1(text); }), "invalid x");
    EXPECT_EQ(stopText([&] { CountPart2(text); }), "invalid x");
  }
}

TEST(Counts, SettleBeyondTheStepsOnPathsLongerThanThem) {
  // The beam walks every tile of the serpentine, one a step.
  const struct {
    int rows, columns;
    std::int64_t energized, settled;
  } cases[] = {{60, 60, 1000, 3600},
               {10, 100, 1000, 1000},
               {25, 40, 1000, 1000},
               {9, 111, 999, 999},
               {7, 143, 1000, 1001}};
  for (const auto& c : cases) {
    const std::string text = support::SerpentineLayout(c.rows, c.columns);
    const Counts part1 = CountPart1(text);
    EXPECT_EQ(part1.energized, c.energized) << c.rows << "x" << c.columns;
    EXPECT_EQ(part1.settled, c.settled) << c.rows << "x" << c.columns;
    expectCountsOfTheSimulation(text, 1000);
  }
}

}  // namespace
}  // namespace day16
