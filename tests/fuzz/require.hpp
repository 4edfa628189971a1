// What the fuzz targets share: a violated property ends the run with a report, so
// libFuzzer keeps the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "utils/quote.hpp"

namespace fuzz {

// Aborts with `what` and the offending input when `ok` is false.
inline void Require(bool ok, std::string_view what, std::string_view input) {
  if (ok) return;
  const std::string quoted = utils::Quote(input);
  std::fprintf(stderr, "property violated: %.*s\ninput: %s\n", static_cast<int>(what.size()),
               what.data(), quoted.c_str());
  std::abort();
}

}  // namespace fuzz
