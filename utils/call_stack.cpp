#include "utils/call_stack.hpp"

#include <unwind.h>

#include <algorithm>

namespace utils {
namespace {

struct Walk {
  std::span<void*> frames;
  std::size_t count = 0;
};

_Unwind_Reason_Code addFrame(_Unwind_Context* context, void* walk) {
  auto& w = *static_cast<Walk*>(walk);
  if (w.count == w.frames.size()) return _URC_END_OF_STACK;
  const _Unwind_Ptr ip = _Unwind_GetIP(context);
  if (ip == 0) return _URC_END_OF_STACK;
  w.frames[w.count++] = reinterpret_cast<void*>(ip);
  return _URC_NO_REASON;
}

}  // namespace

// The unwinder linked into the program itself, where glibc's backtrace() would load
// a shared copy of it on first use.
std::size_t CallStack(std::span<void*> frames) {
  Walk walk{frames};
  _Unwind_Backtrace(addFrame, &walk);
  return walk.count;
}

std::size_t CallerIndex(std::span<void* const> frames, const void* returnAddress) {
  const auto at = std::find(frames.begin(), frames.end(), returnAddress);
  return at != frames.end() ? static_cast<std::size_t>(at - frames.begin())
                            : std::min<std::size_t>(frames.size(), 1);
}

}  // namespace utils
