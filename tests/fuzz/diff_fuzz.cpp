// UnifiedDiff on two texts made of the input (split at its first NUL byte, each cut
// into lines at newlines; the first byte sets the context, 0 to 3): applied to the
// first text the diff gives the second, its hunk headers count the lines they hold
// and it is well formed; its script is the one of the greedy search that keeps
// every frontier.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../unit/diff_check.hpp"
#include "harness/check/diff.hpp"
#include "require.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t context = static_cast<std::size_t>(data[0] % 4);
  const std::string_view texts = input.substr(1);
  const std::size_t nul = texts.find('\0');
  const std::vector<std::string_view> from = testing_support::SplitLines(texts.substr(0, nul));
  const std::vector<std::string_view> to = nul == std::string_view::npos
                                               ? std::vector<std::string_view>{}
                                               : testing_support::SplitLines(texts.substr(nul + 1));

  const std::string diff = harness::UnifiedDiff(from, to, "Expected", "Actual", context);
  const testing_support::Applied applied = testing_support::ApplyDiff(from, diff, context);
  fuzz::Require(applied.fault.empty(), "the diff is well formed: " + applied.fault, input);
  fuzz::Require(applied.lines == to, "applied to the first text it gives the second", input);
  fuzz::Require(diff.empty() == (from == to), "only equal texts give no diff", input);
  fuzz::Require(harness::EditScript(from, to) == testing_support::WholeFrontierScript(from, to),
                "the script is the whole-frontier search's", input);
  return 0;
}
