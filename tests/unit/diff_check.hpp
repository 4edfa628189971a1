// What the diff tests and the diff fuzz target share: a reader of unified diffs that
// checks their form and applies them, and the shortest edit script found by the
// plain greedy search that keeps every frontier, to hold the linear-memory search to.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using Lines = std::span<const std::string_view>;

// The lines of `text`, split at each newline; a last empty piece is a line too.
inline std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t newline = text.find('\n');
    lines.push_back(text.substr(0, newline));
    if (newline == std::string_view::npos) return lines;
    text.remove_prefix(newline + 1);
  }
}

struct Applied {
  std::vector<std::string_view> lines;  // what the diff turns `from` into
  std::string fault;                    // the first way the diff is malformed; empty if none
};

namespace detail {

struct Range {
  std::size_t at = 0;     // index of the range's first line
  std::size_t count = 0;  // how many lines it holds
};

// One side of a hunk header, "12,3" or "12" (one line) or "11,0" (none, after line 11).
inline bool readRange(std::string_view text, Range& range) {
  const std::size_t comma = text.find(',');
  const std::string_view start = text.substr(0, comma);
  const std::string_view count = comma == std::string_view::npos ? "1" : text.substr(comma + 1);
  const auto number = [](std::string_view digits, std::size_t& value) {
    if (digits.empty() || digits.size() > 9) return false;
    value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
  };
  std::size_t first = 0;
  if (!number(start, first) || !number(count, range.count)) return false;
  if (range.count > 0 && first == 0) return false;
  range.at = range.count == 0 ? first : first - 1;
  return true;
}

// A hunk header, "@@ -12,3 +12,4 @@", read into its two ranges.
inline bool readHeader(std::string_view header, Range& fromRange, Range& toRange) {
  const std::size_t plus = header.find(" +");
  return header.starts_with("@@ -") && header.ends_with(" @@") && plus != std::string_view::npos &&
         readRange(header.substr(4, plus - 4), fromRange) &&
         readRange(header.substr(plus + 2, header.size() - plus - 5), toRange);
}

// What a hunk's body held, counted as it was applied: the lines it removed, added and
// kept, the kept lines before its first change (`lead`) and after its last (`run`).
struct HunkCounts {
  std::size_t removed = 0, added = 0, kept = 0, lead = 0, run = 0, changes = 0;
};

// Applies the body of a hunk, `lines` from `i` up to the next header, to `from`'s lines
// from `at` on, appending to `to`; the fault, or empty.
inline std::string applyBody(const std::vector<std::string_view>& lines, std::size_t& i, Lines from,
                             std::size_t& at, std::vector<std::string_view>& to,
                             std::size_t context, HunkCounts& c) {
  for (; i < lines.size() && !lines[i].starts_with("@@"); ++i) {
    const std::string_view line = lines[i];
    const std::string_view text = line.substr(std::min<std::size_t>(1, line.size()));
    const char op = line.empty() ? '?' : line[0];
    if (op == ' ' || op == '-') {
      if (at >= from.size() || from[at] != text) return "not a line of from: " + std::string(line);
      ++at;
    }
    if (op == ' ') {
      ++c.kept, ++c.run;
      to.push_back(text);
      if (c.changes == 0) ++c.lead;
      continue;
    }
    if (op != '-' && op != '+') return "a line without ' ', '-' or '+': " + std::string(line);
    if (c.changes > 0 && c.run > 2 * context)
      return "a hunk holds more than 2 * context kept lines in a row";
    c.run = 0;
    ++c.changes;
    if (op == '-') ++c.removed;
    if (op == '+') {
      ++c.added;
      to.push_back(text);
    }
  }
  return {};
}

// Checks what a hunk held against its header and the context it should have around
// its changes, `from` having been taken up to `at`; the fault, or empty.
inline std::string checkHunk(const HunkCounts& c, const Range& fromRange, const Range& toRange,
                             Lines from, std::size_t at, std::size_t context,
                             std::string_view header) {
  if (c.changes == 0) return "a hunk without a change: " + std::string(header);
  if (c.kept + c.removed != fromRange.count || c.kept + c.added != toRange.count) {
    return "the header does not count the hunk's lines: " + std::string(header);
  }
  const std::size_t before = fromRange.at + c.lead;  // `from`'s lines before the first change
  if (c.lead != std::min(context, before)) return "wrong context before: " + std::string(header);
  if (c.run != std::min(context, from.size() - (at - c.run))) {
    return "wrong context after: " + std::string(header);
  }
  return {};
}

}  // namespace detail

// Applies `diff`, as UnifiedDiff writes it with `context` lines of context, to `from`.
// Besides the result it checks the form: the two name lines, hunks in order whose
// headers count the lines they hold, kept and removed lines that are `from`'s own,
// every hunk holding a change with exactly `context` kept lines around its changes
// where `from` has them, no longer run of kept lines inside a hunk than 2 * context,
// and at least one line left out between two hunks (else they would be one).
inline Applied ApplyDiff(Lines from, std::string_view diff, std::size_t context) {
  Applied out;
  const auto fail = [&](std::string fault) {
    out.fault = std::move(fault);
    return out;
  };
  if (diff.empty()) {
    out.lines.assign(from.begin(), from.end());
    return out;
  }
  if (!diff.ends_with('\n')) return fail("the diff does not end with a newline");
  diff.remove_suffix(1);
  const std::vector<std::string_view> lines = SplitLines(diff);
  if (lines.size() < 3 || !lines[0].starts_with("--- ") || !lines[1].starts_with("+++ ")) {
    return fail("no --- and +++ lines");
  }
  std::size_t at = 0;  // the next line of `from` not yet taken
  for (std::size_t i = 2; i < lines.size();) {
    const std::string_view header = lines[i];
    detail::Range fromRange, toRange;
    if (!detail::readHeader(header, fromRange, toRange)) {
      return fail("bad hunk header: " + std::string(header));
    }
    if (fromRange.at > from.size())
      return fail("hunk past the end of from: " + std::string(header));
    if (fromRange.at < at || (i > 2 && fromRange.at == at)) {
      return fail("hunk out of order or touching the one before: " + std::string(header));
    }
    out.lines.insert(out.lines.end(), from.begin() + static_cast<std::ptrdiff_t>(at),
                     from.begin() + static_cast<std::ptrdiff_t>(fromRange.at));
    at = fromRange.at;
    if (out.lines.size() != toRange.at)
      return fail("+ range does not start where the - range does: " + std::string(header));
    detail::HunkCounts counts;
    ++i;
    std::string fault = detail::applyBody(lines, i, from, at, out.lines, context, counts);
    if (fault.empty())
      fault = detail::checkHunk(counts, fromRange, toRange, from, at, context, header);
    if (!fault.empty()) return fail(std::move(fault));
  }
  out.lines.insert(out.lines.end(), from.begin() + static_cast<std::ptrdiff_t>(at), from.end());
  return out;
}

// The edit script, as harness::EditScript writes it, of the greedy search that saves
// the frontier of every edit distance and walks the path back through them.
inline std::string WholeFrontierScript(Lines a, Lines b) {
  const auto n = static_cast<std::int64_t>(a.size());
  const auto m = static_cast<std::int64_t>(b.size());
  const std::int64_t offset = n + m + 1;
  std::vector<std::vector<std::int64_t>> frontiers;
  std::vector<std::int64_t> v(static_cast<std::size_t>(2 * offset + 1), 0);
  const auto x = [&](const std::vector<std::int64_t>& f, std::int64_t k) {
    return f[static_cast<std::size_t>(k + offset)];
  };
  const auto down = [&](const std::vector<std::int64_t>& f, std::int64_t k, std::int64_t d) {
    return k == -d || (k != d && x(f, k - 1) < x(f, k + 1));
  };
  bool done = false;
  for (std::int64_t d = 0; !done; ++d) {
    frontiers.push_back(v);
    const std::vector<std::int64_t>& before = frontiers.back();
    for (std::int64_t k = -d; k <= d && !done; k += 2) {
      std::int64_t end = down(before, k, d) ? x(before, k + 1) : x(before, k - 1) + 1;
      while (end < n && end - k < m &&
             a[static_cast<std::size_t>(end)] == b[static_cast<std::size_t>(end - k)]) {
        ++end;
      }
      v[static_cast<std::size_t>(k + offset)] = end;
      done = end >= n && end - k >= m;
    }
  }
  std::string reversed;
  std::int64_t px = n, py = m;
  for (auto d = static_cast<std::int64_t>(frontiers.size()) - 1; d >= 0; --d) {
    const std::vector<std::int64_t>& before = frontiers[static_cast<std::size_t>(d)];
    const std::int64_t k = px - py;
    const bool fromAbove = down(before, k, d);
    const std::int64_t startX = d == 0 ? 0 : (fromAbove ? x(before, k + 1) : x(before, k - 1) + 1);
    for (; px > startX; --px, --py) reversed += ' ';
    if (d == 0) break;
    reversed += fromAbove ? '+' : '-';
    fromAbove ? --py : --px;
  }
  return {reversed.rbegin(), reversed.rend()};
}

}  // namespace testing_support
