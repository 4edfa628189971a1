// A beam, its headings, and the two lists of beams that one simulation keeps.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace day16 {

struct Beam {
  std::int32_t dir = 0;  // heading, one of kNorth, kEast, kSouth, kWest
  std::int64_t r = 0;    // row, 0 at the top
  std::int64_t c = 0;    // column, 0 at the left
  bool rm = false;       // found outside the grid; dropped at the next step
  bool operator==(const Beam&) const = default;
};

inline constexpr std::int32_t kNorth = 'n';
inline constexpr std::int32_t kEast = 'e';
inline constexpr std::int32_t kSouth = 's';
inline constexpr std::int32_t kWest = 'w';

// The four headings in a fixed order, for tables indexed by heading.
inline constexpr std::array kHeadings{kNorth, kEast, kSouth, kWest};

using BeamList = std::vector<Beam>;

// Every beam started in one simulation, in the order of starting. It only grows,
// so a beam refused once is never started later in that simulation.
struct StartBeams {
  BeamList started;
};

// Starts `beam`: `beams` unchanged when `startBeams` already holds an equal beam;
// otherwise records it, and returns `beams` with it appended unless `beams`
// already holds an equal beam.
BeamList addBeam(StartBeams& startBeams, BeamList beams, const Beam& beam);

// The beams of `slice` not marked for removal, in order.
BeamList rmBeams(std::span<const Beam> slice);

// The same for a list the caller gives up, which is filtered in its own storage so
// that a simulation's steps allocate nothing.
BeamList rmBeams(BeamList&& slice);

}  // namespace day16
