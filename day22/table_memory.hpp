// Internal to day22: room for the threads' tables side by side, in blocks that the
// kernel is asked to back with huge pages where it can. On 4 KiB pages a table and
// its windows (0.6 MB) cost some 160 page faults, which in a short run take longer
// than a thousand lines' work.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace day22 {

class table_memory {
 public:
  // Room of `bytes` a table, which is aligned for any of its parts.
  explicit table_memory(std::size_t bytes);

  // Room for at least `tables` tables; what is there stays where it is.
  void reserve(std::size_t tables);

  // The room of table `table`, one of those reserved.
  std::byte* room(std::size_t table) const;

 private:
  struct freed {
    void operator()(std::byte* block) const { std::free(block); }
  };
  struct block {
    std::unique_ptr<std::byte, freed> memory;
    std::size_t tables = 0;
  };

  std::size_t bytes_;
  std::vector<block> blocks_;
};

}  // namespace day22
