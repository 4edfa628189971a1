// Durations as the command line writes them: "300ms", "1.5h", "2h45m10s".
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "utils/result.hpp"

namespace harness {

using Duration = std::chrono::nanoseconds;

using DurationResult = utils::Result<Duration>;

// Reads an optional sign and a sequence of decimal numbers (with optional
// fraction), each followed by a unit: ns, us, µs, ms, s, m or h. "0" alone is 0.
// Every fraction digit counts; each number's part below a nanosecond is dropped.
DurationResult ParseDuration(std::string_view text);

// Writes `d` the way ParseDuration reads it, largest units first: 90s is "1m30s",
// 1.5s is "1.5s", 300ms is "300ms", 0 is "0s".
std::string FormatDuration(Duration d);

// Room for the longest text FormatDuration writes, "-2562047h47m16.854775808s".
inline constexpr std::size_t kMaxDurationText = 32;

// FormatDuration's text written into `out`, allocating nothing; gives its length.
std::size_t WriteDuration(Duration d, std::span<char, kMaxDurationText> out);

}  // namespace harness
