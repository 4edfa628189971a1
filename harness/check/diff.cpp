#include "harness/check/diff.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace harness {
namespace {

using Lines = std::span<const std::string_view>;

enum class Op : char { keep = ' ', remove = '-', add = '+' };

struct Edit {
  Op op;
  std::size_t from;  // line index in `from` (keep, remove)
  std::size_t to;    // line index in `to` (keep, add)
};

// The shortest edit script comes from the greedy search for the furthest-reaching
// path of each edit distance d: on every diagonal k = x - y (x lines of `from` and
// y lines of `to` consumed), the largest x that d edits reach. Reaching distance d
// takes about d * d / 2 steps; past this many (some 8,000 edits, more than a report
// can usefully show) a coarser script is written instead, so that two large texts
// that differ throughout cost a fraction of a second rather than minutes.
constexpr std::int64_t kSearchBudget = std::int64_t{1} << 25;

// A value for each diagonal from -reach - 1 to reach + 1.
template <typename T>
class Diagonals {
 public:
  explicit Diagonals(std::int64_t reach)
      : values_(static_cast<std::size_t>(2 * reach + 3)), mid_(reach + 1) {}
  T& operator[](std::int64_t k) { return values_[static_cast<std::size_t>(mid_ + k)]; }
  const T& operator[](std::int64_t k) const { return values_[static_cast<std::size_t>(mid_ + k)]; }

 private:
  std::vector<T> values_;
  std::int64_t mid_;
};

// The furthest x on each diagonal, for one edit distance at a time: the search at
// distance d writes the diagonals of d's parity and reads those of d - 1.
using Frontier = Diagonals<std::int64_t>;

// Whether the best path to diagonal k at distance d comes down from diagonal k + 1
// (adding a line of `to`) rather than across from k - 1 (removing a line of `from`).
bool fromAbove(const Frontier& v, std::int64_t k, std::int64_t d) {
  return k == -d || (k != d && v[k - 1] < v[k + 1]);
}

// Where a path at x on diagonal k ends after the equal lines that follow.
std::int64_t slide(Lines a, Lines b, std::int64_t x, std::int64_t k) {
  const auto n = static_cast<std::int64_t>(a.size());
  const auto m = static_cast<std::int64_t>(b.size());
  std::int64_t y = x - k;
  while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
    ++x, ++y;
  }
  return x;
}

// The edit distance between `a` and `b`, or nothing when the search would take more
// than kSearchBudget steps.
std::optional<std::int64_t> editDistance(Lines a, Lines b) {
  const auto n = static_cast<std::int64_t>(a.size());
  const auto m = static_cast<std::int64_t>(b.size());
  Frontier v(n + m);
  std::int64_t steps = 0;
  for (std::int64_t d = 0;; ++d) {
    for (std::int64_t k = -d; k <= d; k += 2) {
      const std::int64_t start = fromAbove(v, k, d) ? v[k + 1] : v[k - 1] + 1;
      v[k] = slide(a, b, start, k);
      if (v[k] >= n && v[k] - k >= m) return d;
      steps += 1 + v[k] - start;
      if (steps > kSearchBudget) return std::nullopt;
    }
  }
}

struct Point {
  std::int64_t x = 0, y = 0;
};

// Where the shortest path, as the greedy search walks it back from the end, stands
// after `half` of its `distance` edits. Each diagonal carries the point at `half`
// of the path that reaches it furthest, so one forward pass finds it in linear
// memory.
Point midpoint(Lines a, Lines b, std::int64_t distance, std::int64_t half) {
  Frontier v(distance);
  Diagonals<Point> mid(distance);
  for (std::int64_t d = 0; d <= distance; ++d) {
    for (std::int64_t k = -d; k <= d; k += 2) {
      const bool above = fromAbove(v, k, d);
      const std::int64_t from = above ? k + 1 : k - 1;
      v[k] = slide(a, b, above ? v[from] : v[from] + 1, k);
      if (d == half) {
        mid[k] = {v[k], v[k] - k};
      } else if (d > half) {
        mid[k] = mid[from];
      }
    }
  }
  return mid[static_cast<std::int64_t>(a.size()) - static_cast<std::int64_t>(b.size())];
}

// Appends the script that the greedy search gives for `a` and `b`, which lie at
// `fromAt` and `toAt` in the whole texts and are `distance` edits apart. The path
// is split where it stands halfway, and each half is the path its own search gives.
void appendScript(Lines a, Lines b, std::size_t fromAt, std::size_t toAt, std::int64_t distance,
                  std::vector<Edit>& edits) {
  const auto keep = [&](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, ++fromAt, ++toAt) {
      edits.push_back({Op::keep, fromAt, toAt});
    }
  };
  if (distance == 0) {
    keep(a.size());
    return;
  }
  if (distance == 1) {
    const std::size_t same = static_cast<std::size_t>(slide(a, b, 0, 0));
    keep(same);
    if (a.size() > b.size()) {
      edits.push_back({Op::remove, fromAt++, toAt});
    } else {
      edits.push_back({Op::add, fromAt, toAt++});
    }
    keep(std::min(a.size(), b.size()) - same);
    return;
  }
  const std::int64_t half = distance / 2;
  const Point mid = midpoint(a, b, distance, half);
  const auto x = static_cast<std::size_t>(mid.x);
  const auto y = static_cast<std::size_t>(mid.y);
  appendScript(a.first(x), b.first(y), fromAt, toAt, half, edits);
  appendScript(a.subspan(x), b.subspan(y), fromAt + x, toAt + y, distance - half, edits);
}

// A correct script that is not the shortest: the lines both texts begin and end with
// kept, everything between removed and then added.
std::vector<Edit> coarseScript(Lines a, Lines b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t head = 0, tail = 0;
  while (head < shorter && a[head] == b[head]) ++head;
  while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  std::vector<Edit> edits;
  edits.reserve(a.size() + b.size() - head - tail);
  for (std::size_t i = 0; i < head; ++i) edits.push_back({Op::keep, i, i});
  for (std::size_t i = head; i < a.size() - tail; ++i) edits.push_back({Op::remove, i, head});
  for (std::size_t j = head; j < b.size() - tail; ++j) {
    edits.push_back({Op::add, a.size() - tail, j});
  }
  for (std::size_t i = tail; i > 0; --i) {
    edits.push_back({Op::keep, a.size() - i, b.size() - i});
  }
  return edits;
}

std::vector<Edit> editScript(Lines a, Lines b) {
  const std::optional<std::int64_t> distance = editDistance(a, b);
  if (!distance) return coarseScript(a, b);
  std::vector<Edit> edits;
  edits.reserve(a.size() + b.size());
  appendScript(a, b, 0, 0, *distance, edits);
  return edits;
}

// A hunk's range as the unified format writes it: a one-line range is its line number
// alone; an empty one names the line before it.
std::string range(std::size_t start, std::size_t count) {
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

}  // namespace

std::string EditScript(std::span<const std::string_view> from,
                       std::span<const std::string_view> to) {
  std::string ops;
  for (const Edit& e : editScript(from, to)) ops += static_cast<char>(e.op);
  return ops;
}

std::string UnifiedDiff(std::span<const std::string_view> from,
                        std::span<const std::string_view> to, std::string_view fromName,
                        std::string_view toName, std::size_t context) {
  const std::vector<Edit> edits = editScript(from, to);
  std::string out;
  std::size_t i = 0;
  while (i < edits.size()) {
    if (edits[i].op == Op::keep) {
      ++i;
      continue;
    }
    // A hunk: from `context` lines before this change to `context` lines after the
    // last change that lies within 2 * context unchanged lines of the one before.
    const std::size_t begin = i >= context ? i - context : 0;
    std::size_t end = i, keeps = 0;
    for (; end < edits.size(); ++end) {
      keeps = edits[end].op == Op::keep ? keeps + 1 : 0;
      if (keeps > 2 * context) break;
    }
    // The scan ended on `keeps` unchanged lines, of which the hunk takes `context`.
    end = end - keeps + std::min(keeps, context) + (end < edits.size() ? 1 : 0);
    std::size_t fromCount = 0, toCount = 0;
    for (std::size_t j = begin; j < end; ++j) {
      fromCount += edits[j].op != Op::add;
      toCount += edits[j].op != Op::remove;
    }
    if (out.empty()) out = "--- " + std::string(fromName) + "\n+++ " + std::string(toName) + "\n";
    out += "@@ -" + range(edits[begin].from, fromCount) + " +" + range(edits[begin].to, toCount) +
           " @@\n";
    for (std::size_t j = begin; j < end; ++j) {
      out += static_cast<char>(edits[j].op);
      out += edits[j].op == Op::add ? to[edits[j].to] : from[edits[j].from];
      out += '\n';
    }
    i = end;
  }
  return out;
}

}  // namespace harness
