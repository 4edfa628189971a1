/*
 * Compiles two loops, one that packs a block's windows and one that only steps secrets, once for
 * each of four instruction sets. Both block functions call the first entry of kForms that the
 * processor can run. The forms share their loop bodies and differ only in the target attribute, so
 * which one runs changes the speed and not the results. Nothing is kept between calls.
 */
#include "day22/lanes.hpp"

namespace day22 {
namespace {

// Every lane does the same arithmetic, so the lane loops vectorise, as wide as the
// instruction set of the function that this is inlined into allows.
[[gnu::always_inline]] inline void fill_windows(const Lanes& starts, WindowBlock& windows,
                                                Lanes& lasts) {
  Lanes secret = starts;
  std::array<std::array<std::uint32_t, kLanes>, 4> earlier{};  // counts of the last 4 values
  // The first window ends at value 5, so values 1 to 4 are stepped here without writing one. With
  // the kIterations steps below that makes kSteps steps, which is why `secret` can be handed out
  // as `lasts` at the end.
  for (auto& counts : earlier) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      secret[lane] = next_secret32(secret[lane]);
      counts[lane] = bannnas32(secret[lane]);
    }
  }
  for (auto& window : windows) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      secret[lane] = next_secret32(secret[lane]);
      const std::uint32_t p0 = earlier[0][lane], p1 = earlier[1][lane], p2 = earlier[2][lane],
                          p3 = earlier[3][lane], p4 = bannnas32(secret[lane]);
      // A count is at most 9, below kWindowKeyUnit, so dividing by the unit gives back the key and
      // the remainder gives p4. Counts 9, 0, 1, 0, 3 have key 3774 and pack to 3774 * 16 + 3 =
      // 60387.
      window[lane] = counts_key(p0, p1, p2, p3, p4) * kWindowKeyUnit + p4;
      earlier[0][lane] = p1;
      earlier[1][lane] = p2;
      earlier[2][lane] = p3;
      earlier[3][lane] = p4;
    }
  }
  lasts = secret;
}

// The lanes' steps one after another; within a step the lanes do not wait on each
// other, so a step is a few vectors of independent work.
template <std::size_t N>
[[gnu::always_inline]] inline void advance_lanes(std::array<std::uint32_t, N>& secrets) {
  // A copy of its own, which the steps keep in registers.
  std::array<std::uint32_t, N> lanes = secrets;
  for (int step = 0; step < kSteps; ++step) {
    for (std::uint32_t& secret : lanes) secret = next_secret32(secret);
  }
  secrets = lanes;
}

// Call a function with a target attribute only after its form's runs_here has said yes: elsewhere
// its instructions may be illegal and end the process.
[[gnu::target("avx512f")]] void fill_avx512(const Lanes& starts, WindowBlock& windows,
                                            Lanes& lasts) {
  fill_windows(starts, windows, lasts);
}
[[gnu::target("avx512f")]] void advance_avx512(std::array<std::uint32_t, kSumLanes>& secrets) {
  advance_lanes(secrets);
}
[[gnu::target("avx512f")]] void advance_few_avx512(Lanes& secrets) { advance_lanes(secrets); }

[[gnu::target("avx2")]] void fill_avx2(const Lanes& starts, WindowBlock& windows, Lanes& lasts) {
  fill_windows(starts, windows, lasts);
}
[[gnu::target("avx2")]] void advance_avx2(std::array<std::uint32_t, kSumLanes>& secrets) {
  advance_lanes(secrets);
}
[[gnu::target("avx2")]] void advance_few_avx2(Lanes& secrets) { advance_lanes(secrets); }

[[gnu::target("sse4.1")]] void fill_sse41(const Lanes& starts, WindowBlock& windows, Lanes& lasts) {
  fill_windows(starts, windows, lasts);
}
[[gnu::target("sse4.1")]] void advance_sse41(std::array<std::uint32_t, kSumLanes>& secrets) {
  advance_lanes(secrets);
}
[[gnu::target("sse4.1")]] void advance_few_sse41(Lanes& secrets) { advance_lanes(secrets); }

void fill_baseline(const Lanes& starts, WindowBlock& windows, Lanes& lasts) {
  fill_windows(starts, windows, lasts);
}
void advance_baseline(std::array<std::uint32_t, kSumLanes>& secrets) { advance_lanes(secrets); }
void advance_few_baseline(Lanes& secrets) { advance_lanes(secrets); }

// The order decides the choice, since widest_form takes the first match: a narrower set placed
// earlier would hide the wider ones. The last entry needs no check of the processor.
constexpr std::array<lanes_form, 4> kForms{{
    {"avx512f", [] { return __builtin_cpu_supports("avx512f") != 0; }, fill_avx512, advance_avx512,
     advance_few_avx512},
    {"avx2", [] { return __builtin_cpu_supports("avx2") != 0; }, fill_avx2, advance_avx2,
     advance_few_avx2},
    {"sse4.1", [] { return __builtin_cpu_supports("sse4.1") != 0; }, fill_sse41, advance_sse41,
     advance_few_sse41},
    {"x86-64", [] { return true; }, fill_baseline, advance_baseline, advance_few_baseline},
}};

// The last form accepts every processor, so the loop itself finds a form and the final return is
// only a fallback.
const lanes_form& widest_form() {
  for (const lanes_form& form : kForms) {
    if (form.runs_here()) return form;
  }
  return kForms.back();
}

}  // namespace

std::span<const lanes_form> lanes_forms() { return kForms; }

void block_windows(const Lanes& starts, WindowBlock& windows, Lanes& lasts) {
  widest_form().fill(starts, windows, lasts);
}

void block_advance(std::array<std::uint32_t, kSumLanes>& secrets) {
  widest_form().advance(secrets);
}

void block_advance(Lanes& secrets) { widest_form().advance_few(secrets); }

}  // namespace day22
