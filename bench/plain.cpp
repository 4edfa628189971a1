/*
 * Answers two puzzles and prints only the answers. The beam half cuts the text into rows, then
 * runs a breadth-first search from one entry or from each edge entry in turn, all on one set of
 * scratch arrays stamped with the search's number. The secret half steps each starting value 2000
 * times, and sums the last values or totals prices by their four latest changes. A small
 * command-line front end hands the file's text to the solver it is given.
 */
#include "plain.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {
namespace {

// Headings north, east, south, west.
constexpr int kRowStep[] = {-1, 0, 1, 0};
constexpr int kColumnStep[] = {0, 1, 0, -1};

struct Layout {
  std::vector<std::string_view> rows;
  int R = 0, C = 0;
};

Layout readLayout(std::string_view text) {
  // A final newline ends the last row; it starts none.
  if (text.ends_with('\n')) text.remove_suffix(1);
  Layout layout;
  // With `<=` an empty text still gives one empty row, so rows.front() below exists.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    layout.rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  layout.R = static_cast<int>(layout.rows.size());
  layout.C = static_cast<int>(layout.rows.front().size());
  return layout;
}

// One search's scratch: the search that last reached each state and each tile.
struct Searches {
  std::vector<int> stateSeen, tileSeen;
  std::vector<int> frontier, next;
  int search = 0;
};

std::int64_t energized(const Layout& g, Searches& s, int r0, int c0, int h0) {
  // A fresh number makes every older stamp stale, so the arrays need no clearing between searches;
  // they start at 0 and the numbers at 1.
  const int id = ++s.search;
  std::int64_t count = 0;
  // A state is tile * 4 + heading: with 10 columns, row 2, column 3 heading east is 23 * 4 + 1 =
  // 93.
  s.frontier.assign(1, (r0 * g.C + c0) * 4 + h0);
  s.stateSeen[static_cast<std::size_t>(s.frontier[0])] = id;
  // Each pass is one beam step. A tile counts when its state is taken from the frontier, so what
  // the 1000th pass pushes is not counted.
  for (int step = 0; step < 1000 && !s.frontier.empty(); ++step) {
    s.next.clear();
    for (const int state : s.frontier) {
      const int tile = state / 4, h = state % 4, r = tile / g.C, c = tile % g.C;
      if (s.tileSeen[static_cast<std::size_t>(tile)] != id) {
        s.tileSeen[static_cast<std::size_t>(tile)] = id;
        ++count;
      }
      int heading = h, split = -1;
      switch (g.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) {
        case '/':
          heading = std::array{1, 0, 3, 2}[static_cast<std::size_t>(h)];
          break;
        case '\\':
          heading = std::array{3, 2, 1, 0}[static_cast<std::size_t>(h)];
          break;
        case '|':
          // A beam heading north or south passes through, which also keeps the split half,
          // starting on this same tile, from splitting again.
          if (h == 1 || h == 3) heading = 0, split = 2;
          break;
        case '-':
          if (h == 0 || h == 2) heading = 1, split = 3;
          break;
        default:
          break;
      }
      const auto reach = [&](int to) {
        if (s.stateSeen[static_cast<std::size_t>(to)] != id) {
          s.stateSeen[static_cast<std::size_t>(to)] = id;
          s.next.push_back(to);
        }
      };
      const int nr = r + kRowStep[heading], nc = c + kColumnStep[heading];
      if (nr >= 0 && nr < g.R && nc >= 0 && nc < g.C) reach((nr * g.C + nc) * 4 + heading);
      // The split beam starts on the splitter, one step after the beam that split.
      if (split >= 0) reach(tile * 4 + split);
    }
    std::swap(s.frontier, s.next);
  }
  return count;
}

}  // namespace

std::int64_t PlainBeams(std::string_view text, int part) {
  const Layout g = readLayout(text);
  Searches s;
  s.stateSeen.assign(static_cast<std::size_t>(g.R) * static_cast<std::size_t>(g.C) * 4, 0);
  s.tileSeen.assign(static_cast<std::size_t>(g.R) * static_cast<std::size_t>(g.C), 0);
  if (part == 1) return energized(g, s, 0, 0, 1);
  std::int64_t best = 0;
  for (int r = 0; r < g.R; ++r) {
    best = std::max({best, energized(g, s, r, 0, 1), energized(g, s, r, g.C - 1, 3)});
  }
  for (int c = 0; c < g.C; ++c) {
    best = std::max({best, energized(g, s, 0, c, 2), energized(g, s, g.R - 1, c, 0)});
  }
  return best;
}

std::int64_t PlainSecrets(std::string_view text, int part) {
  std::vector<std::uint64_t> starts;
  for (const char* at = text.data(); at < text.data() + text.size();) {
    std::int64_t value = 0;
    at = std::from_chars(at, text.data() + text.size(), value).ptr + 1;
    starts.push_back(static_cast<std::uint64_t>(value));
  }
  // The mask keeps the low 24 bits. From 1 the three lines give 65, 67 and 137283.
  const auto next = [](std::uint64_t v) {
    v = (v ^ (v << 6)) & 0xFFFFFF;
    v = (v ^ (v >> 5)) & 0xFFFFFF;
    return (v ^ (v << 11)) & 0xFFFFFF;
  };
  if (part == 1) {
    std::int64_t sum = 0;
    for (std::uint64_t secret : starts) {
      for (int i = 0; i < 2000; ++i) secret = next(secret);
      sum += static_cast<std::int64_t>(secret);
    }
    return sum;
  }
  constexpr int kKeys = 19 * 19 * 19 * 19;
  std::vector<std::int64_t> totals(kKeys, 0);
  std::vector<int> lastLine(kKeys, -1);
  for (std::size_t line = 0; line < starts.size(); ++line) {
    std::uint64_t secret = next(starts[line]);
    int price = static_cast<int>(secret % 10), key = 0;
    for (int i = 2; i <= 2000; ++i) {
      secret = next(secret);
      const int now = static_cast<int>(secret % 10);
      // The key is four base-19 digits, each a change of -9 to 9 plus 9; the modulo drops the
      // oldest. Changes -2, 1, -1, 3 give digits 7, 10, 8, 12 and key 51787.
      key = (key * 19 + (now - price + 9)) % kKeys;
      price = now;
      // Four changes need five values, and the stamp lets only a key's first appearance in a line
      // add its price.
      if (i >= 5 && lastLine[static_cast<std::size_t>(key)] != static_cast<int>(line)) {
        lastLine[static_cast<std::size_t>(key)] = static_cast<int>(line);
        totals[static_cast<std::size_t>(key)] += price;
      }
    }
  }
  return *std::max_element(totals.begin(), totals.end());
}

int PlainMain(int argc, char** argv, std::int64_t (*solver)(std::string_view, int)) {
  if (argc < 2) return 2;
  const std::string arg1 = argv[1];
  const std::vector<int> parts =
      arg1 == "--part" && argc > 3 ? std::vector{std::stoi(argv[2])} : std::vector{1, 2};
  std::ifstream in(argv[argc - 1], std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const int part : parts) {
    std::printf("part %d: %lld\n", part, static_cast<long long>(solver(text, part)));
  }
  return 0;
}

}  // namespace bench
