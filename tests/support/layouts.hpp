// Beam layouts made for tests, header-only so that any test can include them.
#pragma once

#include <cstddef>
#include <string>

namespace support {

// One path through all of `rows` rows of `columns` tiles (at least 2) for the beam
// that enters row 0 heading east: east along even rows, west along odd ones, and
// down at each end, so that the beam stands on every tile once, R * C steps.
inline std::string SerpentineLayout(int rows, int columns) {
  std::string text;
  for (int r = 0; r < rows; ++r) {
    std::string row(static_cast<std::size_t>(columns), '.');
    row.front() = r == 0 ? '.' : r % 2 == 0 ? '\\' : '/';
    row.back() = r % 2 == 0 ? '\\' : '/';
    text += (r > 0 ? "\n" : "") + row;
  }
  return text;
}

}  // namespace support
