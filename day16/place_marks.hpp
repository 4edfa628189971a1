// Internal to the day16 package: a search's byte for each place of a layout, kept in
// pages made as the places are first marked, so that a search holds memory for the
// places it reaches rather than for the whole layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace day16 {

class PlaceMarks {
 public:
  // Marks for `places` places, all 0.
  explicit PlaceMarks(std::size_t places);

  // The mark of `place`; 0 where none was made.
  std::uint8_t Get(std::size_t place) const {
    const std::uint8_t* page = directory_[place >> kPageBits];
    return page == nullptr ? 0 : page[place & kPageMask];
  }

  // The mark of `place`, to change; it stays where it is until Clear.
  std::uint8_t& operator[](std::size_t place) {
    std::uint8_t*& page = directory_[place >> kPageBits];
    if (page == nullptr) page = take(place >> kPageBits);
    return page[place & kPageMask];
  }

  // Every mark 0 again; the pages stay for the next search.
  void Clear();

 private:
  static constexpr std::size_t kPageBits = 10;
  static constexpr std::size_t kPageMask = (std::size_t{1} << kPageBits) - 1;
  using Page = std::array<std::uint8_t, std::size_t{1} << kPageBits>;

  std::uint8_t* take(std::size_t slot);

  std::vector<std::uint8_t*> directory_;  // a page for each 1024 places, or none
  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<std::size_t> slots_;  // the slots of the directory that hold pages_[i]
};

}  // namespace day16
