/*
 * Appends texts and numbers to a line of fixed capacity, returning the object so that calls chain.
 * A number is formatted in space from reserve(), which claims nothing by itself: the caller
 * advances used_ by what it wrote, then adds the view as a piece. A number that finds too little
 * room is left out, and the line goes on without it.
 */
#include "harness/run/pieces.hpp"

#include <charconv>

namespace harness {

Pieces& Pieces::operator<<(std::string_view text) {
  if (count_ < pieces_.size()) pieces_[count_++] = text;
  return *this;
}

std::span<char> Pieces::reserve(std::size_t size) {
  // With 120 of the 128 bytes used, a request for 20 gets an empty span.
  if (scratch_.size() - used_ < size) return {};
  return std::span(scratch_).subspan(used_, size);
}

Pieces& Pieces::operator<<(std::int64_t n) {
  // Fits the longest value, -9223372036854775808, sign included.
  const std::span<char> room = reserve(20);
  if (room.empty()) return *this;
  const char* end = std::to_chars(room.data(), room.data() + room.size(), n).ptr;
  const std::string_view text(room.data(), static_cast<std::size_t>(end - room.data()));
  // Claims only the bytes written: 42 takes 2 of the 20.
  used_ += text.size();
  return *this << text;
}

Pieces& Pieces::Seconds(std::int64_t nanoseconds) {
  // Hundredths, rounded half away from zero.
  const std::int64_t half = nanoseconds < 0 ? -5'000'000 : 5'000'000;
  const std::int64_t hundredths = (nanoseconds + half) / 10'000'000;
  const std::uint64_t magnitude = hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths)
                                                 : static_cast<std::uint64_t>(hundredths);
  const std::span<char> room = reserve(24);
  if (room.empty()) return *this;
  char* out = room.data();
  // Kept apart from the digits, since -0.05s has a whole part of 0.
  if (hundredths < 0) *out++ = '-';
  out = std::to_chars(out, room.data() + room.size(), magnitude / 100).ptr;
  *out++ = '.';
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  *out++ = 's';
  const std::string_view text(room.data(), static_cast<std::size_t>(out - room.data()));
  used_ += text.size();
  return *this << text;
}

Pieces& Pieces::Duration(harness::Duration d) {
  const std::span<char> room = reserve(kMaxDurationText);
  if (room.empty()) return *this;
  const std::size_t size = WriteDuration(d, room.first<kMaxDurationText>());
  used_ += size;
  return *this << std::string_view(room.data(), size);
}

std::string Pieces::Text() const {
  std::string text;
  for (const std::string_view piece : View()) text += piece;
  return text;
}

}  // namespace harness
