#include "day16/place_marks.hpp"

namespace day16 {

PlaceMarks::PlaceMarks(std::size_t places, bool whole) {
  if (whole) {
    whole_.assign(places, 0);
  } else {
    directory_.assign(places / kPage + 1, kNone);
  }
}

std::uint32_t PlaceMarks::take(std::size_t slot) {
  // A page that an earlier search used and Clear emptied, or a new one.
  if (slots_.size() == pages_.size()) pages_.emplace_back();
  directory_[slot] = static_cast<std::uint32_t>(slots_.size());
  slots_.push_back(slot);
  return directory_[slot];
}

void PlaceMarks::Clear() {
  for (const std::size_t place : marked_) whole_[place] = 0;
  marked_.clear();
  for (std::size_t page = 0; page < slots_.size(); ++page) {
    pages_[page].fill(0);
    directory_[slots_[page]] = kNone;
  }
  slots_.clear();
}

}  // namespace day16
