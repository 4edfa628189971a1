#include "harness/check/equal.hpp"

#include <array>
#include <vector>

#include "harness/check/diff.hpp"
#include "utils/quote.hpp"
#include "utils/split.hpp"

namespace harness::detail {
namespace {

struct Entry {
  std::string_view label;
  std::string_view content;
};

// Each entry: a tab, the label and ":" padded to the widest label, a tab and the
// content's first line; further lines under it after a tab, 12 spaces and a tab.
std::string layOut(std::span<const Entry> entries) {
  std::size_t width = 0;
  for (const Entry& e : entries) width = std::max(width, e.label.size());
  std::string out;
  for (const Entry& e : entries) {
    out += '\t';
    out += e.label;
    out += ':';
    out.append(width - e.label.size(), ' ');
    out += '\t';
    bool first = true;
    for (const std::string_view line : utils::SplitLines(e.content)) {
      if (!first) out += "\n\t            \t";
      out += line;
      first = false;
    }
    out += '\n';
  }
  return out;
}

}  // namespace

std::string show(std::int64_t v) { return std::to_string(v); }
std::string show(std::uint64_t v) { return std::to_string(v); }
std::string show(const std::string& s) { return utils::Quote(s); }

// Every piece between newlines is a line, a last empty one too: texts that differ only
// in a final newline still differ line by line.
std::string dump(const std::string& s) { return s + "\n"; }

void notEqual(T& t, std::string_view expected, std::string_view actual,
              std::string_view expectedDump, std::string_view actualDump,
              std::optional<std::string_view> message, std::source_location where) {
  std::string error =
      "Not equal: \nexpected: " + std::string(expected) + "\nactual  : " + std::string(actual);
  const std::vector<std::string_view> from = utils::SplitLines(expectedDump),
                                      to = utils::SplitLines(actualDump);
  if (const std::string diff = UnifiedDiff(from, to, "Expected", "Actual", 1); !diff.empty()) {
    error += "\n\nDiff:\n" + diff;
  }
  const std::string location = std::string(where.file_name()) + ":" + std::to_string(where.line());

  std::vector<Entry> entries{{"Error Trace", location}, {"Error", error}, {"Test", t.Name()}};
  if (message) entries.push_back({"Messages", *message});
  t.LogError("\n" + layOut(entries), where);
  t.FailNow();
}

}  // namespace harness::detail
