// Internal to the day16 package: a search's byte for each place of a layout, kept in
// pages of 64 places made as the places are first marked, so that a search holds
// memory for the places it reaches rather than for the whole layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace day16 {

class PlaceMarks {
 public:
  // Marks for `places` places, all 0.
  explicit PlaceMarks(std::size_t places);

  // The mark of `place`; 0 where none was made.
  std::uint8_t Get(std::size_t place) const {
    const std::uint32_t page = directory_[place / kPage];
    return page == kNone ? 0 : pages_[page][place % kPage];
  }

  // The mark of `place`, to change until the next call of this operator, which may
  // move the pages.
  std::uint8_t& operator[](std::size_t place) {
    std::uint32_t& page = directory_[place / kPage];
    if (page == kNone) page = take(place / kPage);
    return pages_[page][place % kPage];
  }

  // Every mark 0 again; the pages stay for the next search.
  void Clear();

 private:
  static constexpr std::size_t kPage = 64;  // a cache line
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  std::uint32_t take(std::size_t slot);

  std::vector<std::uint32_t> directory_;  // the page of each 64 places, or kNone
  std::vector<std::array<std::uint8_t, kPage>> pages_;
  std::vector<std::size_t> slots_;  // the slot of the directory that holds each page in use
};

}  // namespace day16
