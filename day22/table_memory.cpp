#include "day22/table_memory.hpp"

#include <sys/mman.h>

#include <new>
#include <stdexcept>

namespace day22 {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kAlignment = 64;  // a cache line, more than any part needs

}  // namespace

table_memory::table_memory(std::size_t bytes)
    : bytes_((bytes + kAlignment - 1) / kAlignment * kAlignment) {}

void table_memory::reserve(std::size_t tables) {
  std::size_t held = 0;
  for (const block& b : blocks_) held += b.tables;
  if (held >= tables) return;
  const std::size_t more = tables - held;
  const std::size_t size = (more * bytes_ + kHugePage - 1) / kHugePage * kHugePage;
  auto* memory = static_cast<std::byte*>(std::aligned_alloc(kHugePage, size));
  if (memory == nullptr) throw std::bad_alloc();
  // Only advice: where the kernel has no huge pages to give, the block has small ones.
  (void)::madvise(memory, size, MADV_HUGEPAGE);
  blocks_.push_back({.memory = std::unique_ptr<std::byte, freed>(memory), .tables = more});
}

std::byte* table_memory::room(std::size_t table) const {
  for (const block& b : blocks_) {
    if (table < b.tables) return b.memory.get() + table * bytes_;
    table -= b.tables;
  }
  throw std::out_of_range("day22 table memory");
}

}  // namespace day22
