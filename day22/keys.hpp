// Internal to day22: how many values a line has, and the key that names a window's
// four changes of banana counts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace day22 {

// Each line's new secret values, values 1 to kSteps; Part1 sums the last of them.
inline constexpr int kSteps = 2000;
// The windows of five successive values in a line, the first of values 1 to 5 and
// the last of values kSteps - 4 to kSteps.
inline constexpr int kIterations = kSteps - 4;

// A window's key: its four changes, each of two banana counts and so in -9..9, as
// the digits of a number in base 19, the first change the most significant. Each
// change's text is one digit with an optional "-", so two sequences share a joined
// text exactly when they share a key, and keys in increasing order are sequences in
// the order of their changes.
inline constexpr std::uint32_t kMaxChange = 9;
inline constexpr std::uint32_t kChangeBase = 2 * kMaxChange + 1;
inline constexpr std::uint32_t kKeyCount = kChangeBase * kChangeBase * kChangeBase * kChangeBase;
using Changes = std::array<std::int64_t, 4>;

constexpr std::uint32_t change_key(const Changes& changes) {
  std::uint32_t key = 0;
  for (const std::int64_t change : changes) {
    key = key * kChangeBase + static_cast<std::uint32_t>(change + kMaxChange);
  }
  return key;
}

constexpr Changes key_changes(std::uint32_t key) {
  Changes changes{};
  for (std::size_t k = changes.size(); k-- > 0; key /= kChangeBase) {
    changes[k] = static_cast<std::int64_t>(key % kChangeBase) - kMaxChange;
  }
  return changes;
}

// The key of the windows of a line whose values are all 0, and of no other window
// that earns nothing in every line: a best total of 0 names it.
inline constexpr std::uint32_t kAllZeroKey = change_key({0, 0, 0, 0});

// The key as one linear combination of a window's five banana counts p0..p4, for the
// lanes: (p1 - p0), ..., (p4 - p3) as digits, written over the counts themselves.
// Unsigned arithmetic wraps, and the sum itself lies in 0..kKeyCount - 1.
constexpr std::uint32_t counts_key(std::uint32_t p0, std::uint32_t p1, std::uint32_t p2,
                                   std::uint32_t p3, std::uint32_t p4) {
  constexpr std::uint32_t b1 = kChangeBase, b2 = b1 * b1, b3 = b2 * b1;
  constexpr std::uint32_t offset = kMaxChange * (b3 + b2 + b1 + 1);
  return (offset - b3 * p0) + (b3 - b2) * p1 + (b2 - b1) * p2 + (b1 - 1) * p3 + p4;
}

static_assert(change_key({-9, -9, -9, -9}) == 0 && change_key({9, 9, 9, 9}) == kKeyCount - 1);
static_assert(key_changes(change_key({-2, 1, -1, 3})) == Changes{-2, 1, -1, 3});
static_assert(counts_key(9, 0, 1, 0, 3) == change_key({-9, 1, -1, 3}));
static_assert(counts_key(4, 4, 4, 4, 4) == kAllZeroKey);

}  // namespace day22
