// Internal to day22: Part2's search with its lines shared by a number of threads
// that the caller picks, for tests of the threads against one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "day22/day22.hpp"

namespace day22 {

// How many threads BestSequence shares `lines` lines between: one below 512 lines,
// where starting threads costs more than they save, and at most one a core.
std::size_t thread_count(std::size_t lines);

// BestSequence of the lines whose starting values' low 24 bits are `starts`, shared
// by `threads` threads (at least one, the caller's).
Sequence best_sequence(std::span<const std::uint32_t> starts, std::size_t threads);

}  // namespace day22
