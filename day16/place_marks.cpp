#include "day16/place_marks.hpp"

namespace day16 {

PlaceMarks::PlaceMarks(std::size_t places)
    : directory_((places >> kPageBits) + 1, nullptr) {}

std::uint8_t* PlaceMarks::take(std::size_t slot) {
  // A page that an earlier search made and Clear emptied, or a new one.
  if (slots_.size() == pages_.size()) pages_.push_back(std::make_unique<Page>());
  Page& page = *pages_[slots_.size()];
  slots_.push_back(slot);
  return page.data();
}

void PlaceMarks::Clear() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    pages_[i]->fill(0);
    directory_[slots_[i]] = nullptr;
  }
  slots_.clear();
}

}  // namespace day16
