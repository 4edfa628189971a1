/*
 * Formats numbers as text in the object's own scratch array and records a view of the result as
 * the next piece. Each number takes a fixed-size slot of its own from number(), so text already
 * written there is not overwritten by a later one.
 */
#include "harness/run/lines/pieces.hpp"

#include <charconv>

namespace harness {

void Pieces::add(std::int64_t n) {
  const std::span<char, kNumberRoom> room = number();
  const char* end = std::to_chars(room.data(), room.data() + room.size(), n).ptr;
  add(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())));
}

void Pieces::add(Seconds seconds) {
  // Hundredths, rounded half away from zero.
  const std::int64_t nanoseconds = seconds.elapsed.count();
  const std::int64_t half = nanoseconds < 0 ? -5'000'000 : 5'000'000;
  // The division truncates toward zero, so the half must carry the value's sign: 1'255'000'000
  // gives 126, written "1.26s".
  const std::int64_t hundredths = (nanoseconds + half) / 10'000'000;
  const std::uint64_t magnitude = hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths)
                                                 : static_cast<std::uint64_t>(hundredths);
  const std::span<char, kNumberRoom> room = number();
  char* out = room.data();
  // Written apart because the whole part may be 0 and cannot carry it, as in "-0.50s".
  if (hundredths < 0) *out++ = '-';
  out = std::to_chars(out, room.data() + room.size(), magnitude / 100).ptr;
  *out++ = '.';
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  *out++ = 's';
  add(std::string_view(room.data(), static_cast<std::size_t>(out - room.data())));
}

void Pieces::add(DurationText duration) {
  const std::span<char, kNumberRoom> room = number();
  add(std::string_view(room.data(), WriteDuration(duration.value, room)));
}

std::string Pieces::Text() const {
  std::string text;
  for (const std::string_view piece : View()) text += piece;
  return text;
}

}  // namespace harness
