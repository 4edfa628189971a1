/*
 * Records the active calls of a thread as a fixed-size list of addresses. CallStack lets the
 * unwinder call addFrame once per call, which writes straight into the Frames to be returned, then
 * moves the part from the wanted address outward to the front.
 */
#include "utils/call_stack.hpp"

#include <unwind.h>

#include <algorithm>

namespace utils {
namespace {

struct Walk {
  std::span<void*> frames;
  std::size_t count = 0;
  bool full = false;  // a call was left out for want of room
};

_Unwind_Reason_Code addFrame(_Unwind_Context* context, void* walk) {
  auto& w = *static_cast<Walk*>(walk);
  const _Unwind_Ptr ip = _Unwind_GetIP(context);
  if (ip == 0) return _URC_END_OF_STACK;
  // Tested only when a further call turns up, so a stack that exactly fills the array is not
  // marked as cut.
  if (w.count == w.frames.size()) {
    w.full = true;
    return _URC_END_OF_STACK;
  }
  w.frames[w.count++] = reinterpret_cast<void*>(ip);
  return _URC_NO_REASON;
}

}  // namespace

Frames::Frames(std::span<void* const> addresses, bool interrupted, bool truncated)
    : count_(std::min(addresses.size(), kMaxFrames)),
      interrupted_(interrupted),
      truncated_(truncated || addresses.size() > kMaxFrames) {
  std::copy_n(addresses.begin(), count_, addresses_.begin());
}

// The unwinder's own walk, which allocates nothing, where glibc's backtrace() would
// load a library on first use.
Frames CallStack(const void* from, bool interrupted) noexcept {
  Frames taken;
  Walk walk{taken.addresses_};
  _Unwind_Backtrace(addFrame, &walk);
  const std::span<void* const> all = std::span(taken.addresses_).first(walk.count);
  const auto first = std::find(all.begin(), all.end(), from);
  const std::size_t skipped =
      first == all.end() ? 0 : static_cast<std::size_t>(first - all.begin());
  std::copy(all.begin() + static_cast<std::ptrdiff_t>(skipped), all.end(),
            taken.addresses_.begin());
  // With 5 calls found and `from` third, 2 are skipped and 3 remain; View ends there, hiding the
  // leftover slots.
  taken.count_ = walk.count - skipped;
  taken.interrupted_ = interrupted;
  taken.truncated_ = walk.full;
  return taken;
}

}  // namespace utils
