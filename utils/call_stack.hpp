// The calls active on a thread, for the traces of a stop and the timeout.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace utils {

// The most calls a trace holds; a thread with more loses its outermost ones.
inline constexpr std::size_t kMaxFrames = 128;

// The calls active on a thread, innermost first: return addresses, except that the
// first of a thread interrupted by a signal is where it was interrupted. Held in
// place, so that taking them allocates nothing.
class Frames {
 public:
  Frames() = default;
  // `truncated`: the thread had more calls than `addresses`, its outermost ones.
  Frames(std::span<void* const> addresses, bool interrupted, bool truncated);

  std::span<void* const> View() const { return {addresses_.data(), count_}; }
  bool Empty() const { return count_ == 0; }
  bool Interrupted() const { return interrupted_; }
  // Whether the thread had more calls than these: the outermost are missing.
  bool Truncated() const { return truncated_; }

 private:
  friend Frames CallStack(const void* from, bool interrupted) noexcept;

  std::array<void*, kMaxFrames> addresses_{};
  std::size_t count_ = 0;
  bool interrupted_ = false;
  bool truncated_ = false;
};

// The calls active on the calling thread from the one that holds `from` outward: the
// calls before it are those of whoever takes them. `from` is the taker's own return
// address (__builtin_return_address(0)) or, in a signal handler, the instruction
// that the signal interrupted (`interrupted`). All the calls where `from` is not
// among them. Allocates nothing and loads no library, so a signal handler may call it.
Frames CallStack(const void* from, bool interrupted = false) noexcept;

}  // namespace utils
