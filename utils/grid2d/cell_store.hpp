// The single allocation that holds all of a grid's cells.
#pragma once

#include <cstddef>
#include <memory>

namespace grid2d {
namespace detail {

// A grid's cells in one allocation, each a copy of one value. Unlike std::vector it
// is a plain array for every cell type, bool included, so rows can be spans into it.
template <typename T>
class CellStore {
 public:
  CellStore(std::size_t size, const T& value) : size_(size), cells_(alloc_.allocate(size)) {
    try {
      std::uninitialized_fill_n(cells_, size_, value);
    } catch (...) {
      alloc_.deallocate(cells_, size_);
      throw;
    }
  }
  CellStore(const CellStore&) = delete;
  CellStore& operator=(const CellStore&) = delete;
  ~CellStore() {
    std::destroy_n(cells_, size_);
    alloc_.deallocate(cells_, size_);
  }

  T* data() const { return cells_; }

 private:
  [[no_unique_address]] std::allocator<T> alloc_;
  std::size_t size_;
  T* cells_;
};

}  // namespace detail

}  // namespace grid2d
