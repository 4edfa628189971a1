// Which values count as integers where the project writes or compares numbers.
#pragma once

#include <concepts>

namespace utils {

// An integral type other than bool and the character types, whose values are truths
// and characters rather than numbers. std::int8_t and std::uint8_t are integers.
template <typename V>
concept Integer = std::integral<V> && !std::same_as<V, bool> && !std::same_as<V, char> &&
                  !std::same_as<V, wchar_t> && !std::same_as<V, char8_t> &&
                  !std::same_as<V, char16_t> && !std::same_as<V, char32_t>;

}  // namespace utils
