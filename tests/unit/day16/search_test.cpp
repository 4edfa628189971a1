// The search behind CountPart1 and CountPart2: its queue of states by step, searches
// through a hub against the search through every state, and the entries of one
// layout on threads against one thread.
#include "day16/search.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "day16/entries.hpp"
#include "day16/entry_counts.hpp"
#include "day16/hub.hpp"
#include "day16/step_queue.hpp"
#include "support/layouts.hpp"

namespace day16 {
namespace {

// Every step that `queue` holds states for, with those states, in the order taken.
std::vector<std::pair<std::int64_t, std::vector<SearchState>>> takeAll(StepQueue& queue) {
  std::vector<std::pair<std::int64_t, std::vector<SearchState>>> taken;
  std::vector<SearchState> states;
  while (const std::optional<std::int64_t> step = queue.Take(states))
    taken.emplace_back(*step, states);
  return taken;
}

TEST(StepQueue, GivesTheStepsInOrderNearAndFar) {
  // The ring holds 1024 steps: 1023 steps ahead is its last slot, 1024 the first
  // step beyond it, which waits apart until the ring comes within reach.
  StepQueue queue;
  for (const auto& [step, state] : std::vector<std::pair<std::int64_t, SearchState>>{
           {5000, 1}, {1024, 2}, {0, 3}, {1023, 4}, {1, 5}, {1024, 6}, {2047, 7}}) {
    queue.Push(step, state);
  }
  std::vector<SearchState> states;
  ASSERT_EQ(queue.Take(states), 0);
  EXPECT_EQ(states, std::vector<SearchState>{3});
  ASSERT_EQ(queue.Take(states), 1);
  // Taken at step 1: 1025 is 1024 ahead, 1024 steps ahead of 1 is the slot of step 1.
  queue.Push(1025, 8);
  queue.Push(1024, 9);
  queue.Push(3071, 10);
  using Taken = std::vector<std::pair<std::int64_t, std::vector<SearchState>>>;
  EXPECT_EQ(
      takeAll(queue),
      (Taken{{1023, {4}}, {1024, {2, 6, 9}}, {1025, {8}}, {2047, {7}}, {3071, {10}}, {5000, {1}}}));
  queue.Push(3, 11);
  queue.Clear();
  EXPECT_EQ(takeAll(queue), Taken{});
}

// A layout of `rows` rows of `columns` tiles, each a mirror or splitter one time in
// `oneIn`, where a tile of no kind stands one time in `noKindIn`.
std::string denseLayout(std::mt19937& random, int rows, int columns, int oneIn, int noKindIn) {
  std::string text;
  for (int r = 0; r < rows; ++r) {
    if (r > 0) text += '\n';
    for (int c = 0; c < columns; ++c) {
      const auto roll = random();
      text += roll % static_cast<unsigned>(noKindIn) == 0 ? 'x'
              : roll % static_cast<unsigned>(oneIn) == 0  ? "/\\|-"[roll / 7 % 4]
                                                          : '.';
    }
  }
  return text;
}

// A serpentine, whose one path is longer than the steps, with a few tiles turned
// into mirrors and splitters: beams that meet again on paths of every length.
std::string brokenSerpentine(std::mt19937& random, int rows, int columns) {
  std::string text = support::SerpentineLayout(rows, columns);
  for (int k = 1 + static_cast<int>(random() % 6); k > 0;) {
    char& tile = text[random() % text.size()];
    if (tile != '\n') tile = "|-/\\"[k-- % 4];
  }
  return text;
}

// Layouts of every sort that the entries' searches meet: dense ones whose beams meet
// in one region that their steps cover or do not, sparse ones, and long paths.
std::vector<std::string> layouts(std::uint32_t seed, int count) {
  std::mt19937 random(seed);
  std::vector<std::string> made;
  for (int n = 0; n < count; ++n) {
    const int size = 1 + static_cast<int>(random() % 40);
    const int rows = n % 7 == 1 ? 1 : size,
              columns = n % 7 == 2 ? 1 : 1 + static_cast<int>(random() % 40);
    if (n % 3 == 2) {
      made.push_back(brokenSerpentine(random, 20 + static_cast<int>(random() % 40),
                                      20 + static_cast<int>(random() % 40)));
    } else {
      made.push_back(denseLayout(random, rows, columns, 2 + static_cast<int>(random() % 12),
                                 n % 5 == 0 ? 40 : 100000));
    }
  }
  return made;
}

// Every `every`-th state of `layout` inside the grid, from `first`.
std::vector<SearchState> statesOf(const SearchLayout& layout, std::size_t every,
                                  SearchState first = 0) {
  std::vector<SearchState> states;
  for (SearchState state = first; state < layout.Places() * kHeadings.size(); state += every) {
    if (layout.Kinds()[placeOf(state)] != kOutsideKind) states.push_back(state);
  }
  return states;
}

// The states of the tiles of `layout` at rows and columns below `rows` and `columns`.
std::vector<SearchState> cornerStates(const SearchLayout& layout, int rows, int columns) {
  std::vector<SearchState> states;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      for (std::size_t h = 0; h < kHeadings.size(); ++h) {
        states.push_back(
            stateOf(*layout.PlaceOf(entryBeam(kEast, r, c)), static_cast<std::uint8_t>(h)));
      }
    }
  }
  return states;
}

// The count of each of `entries` (by default every edge entry) through a hub at each
// of `hubs`, against its count by the search through every state.
void expectHubsCountAsEverything(const SearchLayout& layout, const std::vector<SearchState>& hubs,
                                 std::vector<Beam> entries = {}) {
  if (entries.empty()) entries = edgeEntries(layout.Rows(), layout.Columns());
  EntrySearch everything(layout, nullptr, true);
  std::vector<EntryCount> expected;
  expected.reserve(entries.size());
  for (const Beam& entry : entries) expected.push_back(everything.Count(entry));
  for (std::size_t n = 0; n < hubs.size(); ++n) {
    const std::optional<Hub> hub = Hub::Of(layout, hubs[n], 1);
    ASSERT_TRUE(hub);
    // The marks in pages for every other hub, in one array for the rest.
    EntrySearch search(layout, &*hub, n % 2 == 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      ASSERT_EQ(search.Count(entries[i]), expected[i]) << "hub " << hubs[n] << ", entry " << i;
    }
  }
}

TEST(EntrySearch, ThroughAnyHubCountsAsThroughEveryState) {
  {
    // One path of 1001 tiles: from a hub on its first tiles the beams settle by step
    // 999 or 1000, either side of the last step.
    const SearchLayout row(std::string(1001, '.'));
    expectHubsCountAsEverything(row, cornerStates(row, 1, 4));
  }
  {
    // The entry east into row 2 meets a splitter: the beam going north circles four
    // tiles, which settle at once, and the split beam goes south and east along a
    // path beyond the steps, apart from them.
    const std::string far(1099, '.');
    const SearchLayout loopAndPath("/\\" + far + "\n-/" + far + "\n|." + far + "\n\\." + far);
    expectHubsCountAsEverything(
        loopAndPath, cornerStates(loopAndPath, 4, 2),
        {entryBeam(kEast, 2, 0), entryBeam(kSouth, 0, 1), entryBeam(kNorth, 3, 0)});
  }
  std::mt19937 random(37);
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    const SearchLayout serpentine(brokenSerpentine(random, 30, 40));
    expectHubsCountAsEverything(serpentine, statesOf(serpentine, 61));
    const SearchLayout dense(denseLayout(random, 12, 15, 2 + n, 60));
    expectHubsCountAsEverything(dense, statesOf(dense, 1));
  }
}

// Every edge entry's count, by `threads` threads through a hub made as `hubFrom` asks,
// and the best of them.
std::pair<std::vector<EntryCount>, BestEntry> counted(
    const SearchLayout& layout, std::size_t threads, std::optional<std::int64_t> hubFrom,
    std::size_t wholeMarksBytes = kWholeMarksBytes) {
  std::vector<EntryCount> each(
      static_cast<std::size_t>(edgeEntryCount(layout.Rows(), layout.Columns())));
  const Sharing sharing{
      .request = {.threads = threads}, .hubFrom = hubFrom, .wholeMarksBytes = wholeMarksBytes};
  const BestEntry best = countEdgeEntries(layout, sharing, each);
  return {each, best};
}

TEST(EdgeEntries, ThroughAHubCountAsThroughEveryState) {
  for (const std::string& text : layouts(35, 90)) {
    SCOPED_TRACE(text);
    const SearchLayout layout(text);
    const auto everything = counted(layout, 1, std::nullopt);
    // A hub from the first entry that reaches anything, and from the first that
    // reaches as many tiles as CountPart2 asks.
    EXPECT_EQ(counted(layout, 1, 1), everything);
    EXPECT_EQ(counted(layout, 1, hubTiles(layout)), everything);
    EXPECT_EQ(counted(layout, 1, hubTiles(layout), 0), everything) << "marks in pages";
  }
}

TEST(EdgeEntries, CountTheSameOnAnyNumberOfThreads) {
  // The entries, 2 (rows + columns) of them, split unevenly between the threads: of
  // layouts with enough entries that threads share them after the first searches.
  for (const std::string& text : layouts(36, 24)) {
    const SearchLayout layout(text);
    if (edgeEntryCount(layout.Rows(), layout.Columns()) < 100) continue;
    SCOPED_TRACE(text);
    const auto one = counted(layout, 1, 1);
    for (std::size_t threads = 2; threads <= 5; ++threads) {
      EXPECT_EQ(counted(layout, threads, 1), one) << threads << " threads";
      EXPECT_EQ(counted(layout, threads, std::nullopt, 0), one) << threads << " threads";
    }
  }
}

TEST(BestEntry, IsTheFirstOfTheMostEnergizedAndTheMostSettledInAnyOrder) {
  const std::vector<EntryCount> counts = {{3, 9}, {5, 5}, {2, 12}, {5, 7}, {0, 0}};
  const BestEntry expected{.energized = 5, .entry = 1, .settled = 12};
  for (const std::vector<std::int64_t>& order :
       std::vector<std::vector<std::int64_t>>{{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {3, 0, 4, 1, 2}}) {
    BestEntry one, odd, even;
    for (const std::int64_t i : order) {
      one.Add(i, counts[static_cast<std::size_t>(i)]);
      (i % 2 == 0 ? even : odd).Add(i, counts[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(one, expected);
    even.Add(odd);
    EXPECT_EQ(even, expected);
  }
  // Where every entry energizes nothing, the first is the best.
  BestEntry none;
  none.Add(3, {0, 0});
  EXPECT_EQ(none, (BestEntry{.energized = 0, .entry = 0, .settled = 0}));
}

}  // namespace
}  // namespace day16
