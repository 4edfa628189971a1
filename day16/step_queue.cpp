#include "day16/step_queue.hpp"

#include <algorithm>
#include <bit>
#include <functional>

namespace day16 {
namespace {

constexpr auto kLaterFirst = std::greater<>();

}  // namespace

StepQueue::StepQueue() = default;

void StepQueue::Clear() {
  for (std::size_t word = 0; word < waiting_.size(); ++word) {
    for (std::uint64_t bits = waiting_[word]; bits != 0; bits &= bits - 1) {
      slots_[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))].clear();
    }
  }
  waiting_.fill(0);
  later_.clear();
  now_ = 0;
}

void StepQueue::Push(std::int64_t step, SearchState state) {
  if (step - now_ >= static_cast<std::int64_t>(kSlots)) {
    later_.emplace_back(step, state);
    std::ranges::push_heap(later_, kLaterFirst);
    return;
  }
  const auto slot = static_cast<std::size_t>(step) % kSlots;
  slots_[slot].push_back(state);
  waiting_[slot / 64] |= std::uint64_t{1} << (slot % 64);
}

std::optional<std::int64_t> StepQueue::firstInRing() const {
  const std::size_t from = static_cast<std::size_t>(now_) % kSlots;
  for (std::size_t ahead = 0; ahead < kSlots;) {
    const std::size_t slot = (from + ahead) % kSlots;
    // The word's bits from this slot on are slots of the ring: kSlots is a multiple of
    // 64. Back at the first word, the bits from `from` on were found empty before.
    const std::uint64_t word = waiting_[slot / 64] >> (slot % 64);
    if (word != 0) return now_ + static_cast<std::int64_t>(ahead) + std::countr_zero(word);
    ahead += 64 - slot % 64;
  }
  return std::nullopt;
}

std::optional<std::int64_t> StepQueue::Take(std::vector<SearchState>& into) {
  // A state waits apart only where it is further ahead than every state in the ring.
  std::optional<std::int64_t> step = firstInRing();
  if (!step && !later_.empty()) step = later_.front().first;
  if (!step) return std::nullopt;
  now_ = *step;
  // The states further on that have come within the ring's reach move into it.
  while (!later_.empty() && later_.front().first - now_ < static_cast<std::int64_t>(kSlots)) {
    std::ranges::pop_heap(later_, kLaterFirst);
    const auto [at, state] = later_.back();
    later_.pop_back();
    Push(at, state);
  }
  const auto slot = static_cast<std::size_t>(now_) % kSlots;
  into.clear();
  std::swap(into, slots_[slot]);
  waiting_[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
  return step;
}

}  // namespace day16
