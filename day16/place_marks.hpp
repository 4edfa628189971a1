// Internal to the day16 package: a search's byte for each place of a layout. Kept
// either in one array for the whole layout, where the caller can spare that much for
// each search at once, or in pages of 64 places made as the places are first marked,
// so that a search holds memory for the places it reaches rather than for the layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace day16 {

class PlaceMarks {
 public:
  // Marks for `places` places, all 0: in one array where `whole`, else in pages.
  PlaceMarks(std::size_t places, bool whole);

  // The mark of `place`; 0 where none was made.
  std::uint8_t Get(std::size_t place) const {
    if (!whole_.empty()) return whole_[place];
    const std::uint32_t page = directory_[place / kPage];
    return page == kNone ? 0 : pages_[page][place % kPage];
  }

  // The mark of `place`, to change until the next call of this operator, which may
  // move the pages.
  [[gnu::always_inline]] std::uint8_t& operator[](std::size_t place) {
    if (whole_.empty()) {
      std::uint32_t page = directory_[place / kPage];
      if (page == kNone) page = take(place / kPage);
      return pages_[page][place % kPage];
    }
    std::uint8_t& mark = whole_[place];
    if (mark == 0) marked_.push_back(static_cast<std::uint32_t>(place));
    return mark;
  }

  // Every mark 0 again; the pages stay for the next search.
  void Clear();

 private:
  static constexpr std::size_t kPage = 64;  // a cache line
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  // A page for the places of `slot` of the directory.
  std::uint32_t take(std::size_t slot);

  std::vector<std::uint8_t> whole_;       // every place's, where kept whole
  std::vector<std::uint32_t> marked_;     // there, the places given out since Clear
  std::vector<std::uint32_t> directory_;  // otherwise the page of each 64 places, or kNone
  std::vector<std::array<std::uint8_t, kPage>> pages_;
  std::vector<std::size_t> slots_;  // the slot of the directory that holds each page in use
};

}  // namespace day16
