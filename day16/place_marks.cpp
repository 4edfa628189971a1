#include "day16/place_marks.hpp"

namespace day16 {

PlaceMarks::PlaceMarks(std::size_t places) : directory_(places / kPage + 1, kNone) {}

std::uint32_t PlaceMarks::take(std::size_t slot) {
  // A page that an earlier search used and Clear emptied, or a new one.
  if (slots_.size() == pages_.size()) pages_.emplace_back();
  slots_.push_back(slot);
  return static_cast<std::uint32_t>(slots_.size() - 1);
}

void PlaceMarks::Clear() {
  for (std::size_t page = 0; page < slots_.size(); ++page) {
    pages_[page].fill(0);
    directory_[slots_[page]] = kNone;
  }
  slots_.clear();
}

}  // namespace day16
