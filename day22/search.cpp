#include "day22/search.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <numeric>

namespace day22 {
namespace {

// The slices of the keys that the threads merge, each taking the next one left: so
// many that a thread that the machine holds back keeps the others waiting little.
constexpr std::size_t kKeySlices = 64;
// The tables whose merge repays a thread: one, some 70 us of work, where starting a
// thread takes a few tens of microseconds.
constexpr std::size_t kShareTables = 1;

// A key and what it earns.
struct key_total {
  std::int64_t total = 0;
  std::uint32_t key = kAllZeroKey;
};

std::uint32_t slice_begin(std::size_t slice) {
  return static_cast<std::uint32_t>(slice * kKeyCount / kKeySlices);
}

// The best of the keys in [first, end) over `carried` and `tables`: the first key of
// the most that is above `best`'s total, or `best` where none is. `earned` is room
// for a slice.
key_total best_of_keys(const carried_totals& carried, std::span<const key_totals* const> tables,
                       std::uint32_t first, std::uint32_t end, std::vector<std::int64_t>& earned,
                       key_total best) {
  // Keys in increasing order are sequences in the order of their changes, and only
  // a strictly larger total replaces the one held.
  const auto consider = [&](std::uint32_t key, std::int64_t total) {
    if (total > best.total) best = {.total = total, .key = key};
  };
  if (tables.size() == 1) {
    // As for an input that one thread searches: its table alone, read as it is.
    for (std::uint32_t key = first; key < end; ++key) {
      consider(key, tables[0]->total(key) + carried.total(key));
    }
    return best;
  }
  earned.resize(end - first);
  for (std::uint32_t k = 0; k < earned.size(); ++k) earned[k] = carried.total(first + k);
  for (const key_totals* table : tables) table->add_totals(first, earned);
  for (std::uint32_t k = 0; k < earned.size(); ++k) consider(first + k, earned[k]);
  return best;
}

// The values kSteps of `lines`, summed, without their windows.
std::int64_t sum_of(std::span<const std::uint32_t> lines) {
  std::int64_t sum = 0;
  const auto add = [&]<std::size_t N>(std::array<std::uint32_t, N> secrets) {
    const auto block = lines.first(std::min(N, lines.size()));
    std::ranges::copy(block, secrets.begin());
    block_advance(secrets);
    sum = std::accumulate(secrets.begin(), secrets.begin() + std::ssize(block), sum);
    lines = lines.subspan(block.size());
  };
  while (lines.size() >= kSumLanes) add(std::array<std::uint32_t, kSumLanes>{});
  while (!lines.empty()) add(Lanes{});
  return sum;
}

}  // namespace

batch_search::batch_search(Solver::Parts parts, workers::Request request)
    : parts_(parts), request_(request) {}

// The lines of one block taken by `thread`: their windows added to its table, where
// the parts ask for them, and the sum of their values kSteps.
std::int64_t batch_search::add_lines(std::size_t thread, std::span<const std::uint32_t> lines) {
  if (!parts_.best) return sum_of(lines);
  std::optional<key_totals>& table = tables_[thread];
  if (!table) table.emplace(memory_.room(thread), carried_);
  const Lanes lasts = table->add_block(lines);
  return std::accumulate(lasts.begin(), lasts.begin() + std::ssize(lines), std::int64_t{0});
}

void batch_search::add(std::span<const std::uint32_t> starts) {
  // A block is as many lines as a step of the lanes takes: the sum alone steps more.
  const std::size_t block = parts_.best ? kLanes : kSumLanes;
  const std::size_t blocks = (starts.size() + block - 1) / block;
  const std::size_t threads = workers::ThreadsFor(
      blocks, (parts_.best ? kShareLines : kSumShareLines) / block, request_.threads);
  if (tables_.size() < threads) tables_.resize(threads);
  if (parts_.best) memory_.reserve(threads);
  std::vector<std::int64_t> sums(threads);
  std::atomic<std::size_t> next{0};
  workers::Run(threads, [&](std::size_t thread, std::size_t) {
    try {
      const auto take = [&] { return next.fetch_add(1, std::memory_order_relaxed); };
      for (std::size_t b = take(); b < blocks; b = take()) {
        const auto lines = starts.subspan(b * block, std::min(block, starts.size() - b * block));
        sums[thread] += add_lines(thread, lines);
        request_.Advance(lines.size());
      }
    } catch (...) {
      next = blocks;  // the others stop at their next block
      throw;
    }
  });
  sum_ = std::accumulate(sums.begin(), sums.end(), sum_);
}

Sequence batch_search::best() const {
  std::vector<const key_totals*> tables;
  for (const std::optional<key_totals>& table : tables_) {
    if (table) tables.push_back(&*table);
  }
  std::array<key_total, kKeySlices> bests{};
  std::atomic<std::size_t> next{0};
  const std::size_t threads = workers::ThreadsFor(tables.size(), kShareTables, request_.threads);
  workers::Run(threads, [&](std::size_t, std::size_t) {
    std::vector<std::int64_t> earned;
    const auto take = [&] { return next.fetch_add(1, std::memory_order_relaxed); };
    for (std::size_t slice = take(); slice < kKeySlices; slice = take()) {
      bests[slice] =
          best_of_keys(carried_, tables, slice_begin(slice), slice_begin(slice + 1), earned, {});
    }
  });
  // A best total of 0 means that every line is one whose values are all 0 (every
  // other line earns by its 12th value), so theirs is the one sequence that occurs.
  key_total best{};
  for (const key_total& slice : bests) {
    if (slice.total > best.total) best = slice;
  }
  return {.total = best.total, .changes = key_changes(best.key)};
}

}  // namespace day22
