// A grid's rows as a const grid hands them out.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>

namespace grid2d {

// The grid's own list of rows, each row seen as cells that cannot be written.
template <typename T>
class ConstRows {
 public:
  class Iterator {
   public:
    using value_type = std::span<const T>;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(const std::span<T>* row) : row_(row) {}

    std::span<const T> operator*() const { return *row_; }
    Iterator& operator++() {
      ++row_;
      return *this;
    }
    Iterator operator++(int) { return Iterator(row_++); }
    bool operator==(const Iterator&) const = default;

   private:
    const std::span<T>* row_ = nullptr;
  };

  explicit ConstRows(std::span<const std::span<T>> rows) : rows_(rows) {}

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  std::span<const T> operator[](std::size_t y) const { return rows_[y]; }
  Iterator begin() const { return Iterator(rows_.data()); }
  Iterator end() const { return Iterator(rows_.data() + rows_.size()); }

 private:
  std::span<const std::span<T>> rows_;
};

}  // namespace grid2d
