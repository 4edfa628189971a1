#include "harness/diff.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace harness {
namespace {

enum class Op : char { keep = ' ', remove = '-', add = '+' };

struct Edit {
  Op op;
  std::size_t from;  // line index in `from` (keep, remove)
  std::size_t to;    // line index in `to` (keep, add)
};

// The shortest edit script, by the greedy forward search for the furthest-reaching
// path of each edit distance; the saved frontiers let the path be walked back.
std::vector<Edit> shortestEdit(std::span<const std::string_view> a,
                               std::span<const std::string_view> b) {
  const auto n = static_cast<std::int64_t>(a.size());
  const auto m = static_cast<std::int64_t>(b.size());
  const std::int64_t max = n + m;
  const std::int64_t offset = max + 1;
  std::vector<std::int64_t> v(static_cast<std::size_t>(2 * max + 3), 0);
  std::vector<std::vector<std::int64_t>> trace;
  auto at = [&](std::vector<std::int64_t>& frontier, std::int64_t k) -> std::int64_t& {
    return frontier[static_cast<std::size_t>(k + offset)];
  };

  std::int64_t distance = 0;
  for (bool done = false; !done && distance <= max; ++distance) {
    trace.push_back(v);
    for (std::int64_t k = -distance; k <= distance; k += 2) {
      std::int64_t x = (k == -distance || (k != distance && at(v, k - 1) < at(v, k + 1)))
                           ? at(v, k + 1)
                           : at(v, k - 1) + 1;
      std::int64_t y = x - k;
      while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
        ++x, ++y;
      }
      at(v, k) = x;
      if (x >= n && y >= m) {
        done = true;
        break;
      }
    }
  }

  std::vector<Edit> edits;
  std::int64_t x = n, y = m;
  for (std::int64_t d = static_cast<std::int64_t>(trace.size()) - 1; d >= 0; --d) {
    std::vector<std::int64_t>& frontier = trace[static_cast<std::size_t>(d)];
    const std::int64_t k = x - y;
    const bool down = k == -d || (k != d && at(frontier, k - 1) < at(frontier, k + 1));
    const std::int64_t prevK = down ? k + 1 : k - 1;
    const std::int64_t prevX = d == 0 ? 0 : at(frontier, prevK);
    const std::int64_t prevY = d == 0 ? 0 : prevX - prevK;
    while (x > prevX && y > prevY) {
      --x, --y;
      edits.push_back({Op::keep, static_cast<std::size_t>(x), static_cast<std::size_t>(y)});
    }
    if (d == 0) break;
    if (down) {
      --y;
      edits.push_back({Op::add, static_cast<std::size_t>(x), static_cast<std::size_t>(y)});
    } else {
      --x;
      edits.push_back({Op::remove, static_cast<std::size_t>(x), static_cast<std::size_t>(y)});
    }
  }
  std::reverse(edits.begin(), edits.end());
  return edits;
}

// A hunk's range as the unified format writes it: a one-line range is its line number
// alone; an empty one names the line before it.
std::string range(std::size_t start, std::size_t count) {
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

}  // namespace

std::string UnifiedDiff(std::span<const std::string_view> from,
                        std::span<const std::string_view> to, std::string_view fromName,
                        std::string_view toName, std::size_t context) {
  const std::vector<Edit> edits = shortestEdit(from, to);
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
