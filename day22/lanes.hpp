// Internal to day22: many lines stepped side by side in vector lanes, in the widest
// instruction set the processor has: the values that Part1 sums, and the windows
// that Part2 keys its totals by, with those values beside them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "day22/keys.hpp"
#include "day22/secret.hpp"

namespace day22 {

inline constexpr std::size_t kLanes = 16;  // lines whose windows are made side by side
// Lines that Part1 steps side by side: several vectors a step, whose steps do not
// wait on each other.
inline constexpr std::size_t kSumLanes = 64;

using Lanes = std::array<std::uint32_t, kLanes>;

// A window packed as its key times kWindowKeyUnit plus the banana count of its last
// value.
inline constexpr std::uint32_t kWindowKeyUnit = 16;
using WindowBlock = std::array<std::array<std::uint32_t, kLanes>, kIterations>;

// windows[n][lane]: window n (the values n + 1 to n + 5) of the line whose starting
// value has the low 24 bits starts[lane], and lasts[lane] its value kSteps. Runs the
// widest of lanes_forms that the processor has.
void block_windows(const Lanes& starts, WindowBlock& windows, Lanes& lasts);

// Each of `secrets`, values below 2^24, advanced by kSteps steps, in the same form;
// the smaller block for the few lines that are left over, or an input of a few.
void block_advance(std::array<std::uint32_t, kSumLanes>& secrets);
void block_advance(Lanes& secrets);

// block_windows and block_advance compiled for one instruction set. A 32-bit vector
// multiply, which baseline x86-64 lacks, and wider vectors make them several times
// faster.
struct lanes_form {
  std::string_view name;
  bool (*runs_here)();  // whether this processor has the instruction set
  void (*fill)(const Lanes& starts, WindowBlock& windows, Lanes& lasts);
  void (*advance)(std::array<std::uint32_t, kSumLanes>& secrets);
  void (*advance_few)(Lanes& secrets);
};

// Every form, widest first; the last runs on any x86-64.
std::span<const lanes_form> lanes_forms();

// get_next_secret on a value below 2^24, in 32 bits so that many lanes fit a vector.
constexpr std::uint32_t next_secret32(std::uint32_t v) {
  v = (v ^ (v << 6)) & kSecretMask;
  v = (v ^ (v >> 5)) & kSecretMask;
  return (v ^ (v << 11)) & kSecretMask;
}

// get_bannnas of a value below 2^24, with no division and no 64-bit product, so that
// it vectorises: the remainder by 5 from the sum of the two 12-bit halves (4096 is 1
// modulo 5) and a multiply-shift exact below 2^13, then the remainder by 10 as the
// one of r and r + 5 that has the value's parity.
constexpr std::uint32_t bannnas32(std::uint32_t v) {
  const std::uint32_t halves = (v >> 12) + (v & 4095);
  const std::uint32_t by5 = halves - 5 * ((halves * 52429) >> 18);
  return by5 + 5 * ((v ^ by5) & 1);
}

}  // namespace day22
