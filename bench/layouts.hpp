// Seeded inputs for the benchmarks.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// A square beam layout of `size` rows: open tiles, and about one tile in `oneIn` a
// mirror or splitter.
std::string BeamLayout(int size, int oneIn, std::uint64_t seed);

// `lines` starting values, one a line, joined by "\n".
std::string SecretLines(int lines, std::uint64_t seed);

}  // namespace bench
