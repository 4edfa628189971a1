// A line of the harness's own, made of pieces: views of texts that outlive it, and
// numbers written in place. Making one allocates nothing, so the ends of the process
// use them; and its room is fixed by the parts it is made from, checked when it is
// compiled, so no piece can be lost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "harness/parse/duration.hpp"

namespace harness {

// A duration as a result line writes it: seconds with two decimals, rounded half
// away from zero, and "s": "0.00s", "1.25s".
struct Seconds {
  Duration elapsed;
};

// A duration as FormatDuration writes it: "0s", "59s", "1m0s", "2h3m4s".
struct DurationText {
  Duration value;
};

namespace detail {

template <typename Part>
inline constexpr bool isNumberPart =
    std::is_same_v<Part, std::int64_t> || std::is_same_v<Part, Seconds> ||
    std::is_same_v<Part, DurationText>;
template <typename Part>
inline constexpr bool isPart =
    isNumberPart<Part> || std::is_convertible_v<const Part&, std::string_view>;

}  // namespace detail

class Pieces {
 public:
  static constexpr std::size_t kMaxPieces = 10;
  static constexpr std::size_t kMaxNumbers = 2;

  // A line of `parts` in order: texts (which must outlive it), std::int64_t in
  // decimal, Seconds and DurationText.
  template <typename... Parts>
  requires((detail::isPart<Parts> && ...) && sizeof...(Parts) <= kMaxPieces &&
           ((detail::isNumberPart<Parts> ? 1 : 0) + ... + 0) <=
               kMaxNumbers) explicit Pieces(const Parts&... parts) {
    (add(parts), ...);
  }
  // The pieces may point into the object itself.
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;

  std::span<const std::string_view> View() const { return {pieces_.data(), count_}; }
  std::string Text() const;

 private:
  // Room for the longest number: "-2562047h47m16.854775808s".
  static constexpr std::size_t kNumberRoom = kMaxDurationText;

  void add(std::string_view text) { pieces_[count_++] = text; }
  void add(std::int64_t n);
  void add(Seconds seconds);
  void add(DurationText duration);
  // Room for the next number.
  std::span<char, kNumberRoom> number() {
    return std::span(scratch_).subspan(numbers_++ * kNumberRoom).first<kNumberRoom>();
  }

  std::array<std::string_view, kMaxPieces> pieces_{};
  std::size_t count_ = 0;
  std::array<char, kMaxNumbers * kNumberRoom> scratch_{};
  std::size_t numbers_ = 0;
};

}  // namespace harness
