#include "day16/beam.hpp"

#include <algorithm>

namespace day16 {

BeamList addBeam(StartBeams& startBeams, BeamList beams, const Beam& beam) {
  // The record is searched first: a beam refused by the list is still recorded,
  // which keeps it from starting later.
  if (std::ranges::find(startBeams.started, beam) != startBeams.started.end()) return beams;
  startBeams.started.push_back(beam);
  if (std::ranges::find(beams, beam) != beams.end()) return beams;
  beams.push_back(beam);
  return beams;
}

BeamList rmBeams(BeamList&& slice) {
  std::erase_if(slice, [](const Beam& b) { return b.rm; });
  return std::move(slice);
}

BeamList rmBeams(std::span<const Beam> slice) {
  BeamList kept;
  std::ranges::copy_if(slice, std::back_inserter(kept), [](const Beam& b) { return !b.rm; });
  return kept;
}

}  // namespace day16
