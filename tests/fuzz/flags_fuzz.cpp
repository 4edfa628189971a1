// ParseFlags on any argument list (the input split at NUL bytes), with every
// optional feature on and with all of them off: the outcome is always one of the
// three kinds, an error says which of the known errors it is, and a program with
// more features accepts everything that one with fewer accepts, with the same result.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "harness/parse/flags.hpp"
#include "require.hpp"

namespace {

constexpr harness::Features kAllOff{};

constexpr std::array<std::string_view, 6> kErrorPrefixes{
    "bad flag syntax: ", "flag provided but not defined: -", "flag needs an argument: -",
    "invalid value ",    "invalid boolean value ",           "invalid boolean flag ",
};

void checkDefined(const utils::Result<harness::Flags>& outcome, std::string_view input) {
  if (!outcome.err) return;
  bool known = false;
  for (const std::string_view prefix : kErrorPrefixes)
    known |= outcome.err->text.starts_with(prefix);
  fuzz::Require(known, "an error message begins with a known prefix", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  for (std::string_view rest = input;;) {
    const std::size_t nul = rest.find('\0');
    args.push_back(rest.substr(0, nul));
    if (nul == std::string_view::npos) break;
    rest.remove_prefix(nul + 1);
  }
  const utils::Result<harness::Flags> on = harness::ParseFlags(args, harness::kAllFeatures);
  const utils::Result<harness::Flags> off = harness::ParseFlags(args, kAllOff);
  checkDefined(on, input);
  checkDefined(off, input);
  if (!off.err) {
    fuzz::Require(!on.err && on.value.help == off.value.help,
                  "more features accept what fewer accept", input);
    fuzz::Require(on.value.settings == off.value.settings, "and read it the same way", input);
  }
  return 0;
}
