#include "harness/run/trace.hpp"

#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "harness/run/symbolize.hpp"
#include "harness/run/trace_names.hpp"
#include "utils/call_stack.hpp"

namespace harness {
namespace {

constexpr int kMaxFrames = static_cast<int>(Frames::kMax);

// The one capture in progress: filled by the interrupted thread's signal handler,
// which may only do async-signal-safe work, and read by the thread that asked.
struct Capture {
  std::array<void*, kMaxFrames> frames{};
  std::atomic<int> depth{-1};
  std::atomic<std::size_t> first{0};  // where the interrupted thread's own calls begin
  // The thread asked to answer, or none. A handler claims the request before it
  // writes `frames`, which orders its writes after the previous capture's reads and
  // leaves a late answer to a request given up on (or a stray signal) nothing to do.
  std::atomic<pthread_t> target{};
};
Capture gCapture;
std::mutex gCaptureMutex;

int captureSignal() { return SIGRTMIN + 3; }

// The index of `address` in `frames`, or `otherwise`.
std::size_t indexOf(std::span<void* const> frames, const void* address, std::size_t otherwise) {
  const auto at = std::find(frames.begin(), frames.end(), address);
  return at != frames.end() ? static_cast<std::size_t>(at - frames.begin()) : otherwise;
}

void onCaptureSignal(int, siginfo_t*, void* context) {
  pthread_t self = ::pthread_self();
  if (!gCapture.target.compare_exchange_strong(self, pthread_t{}, std::memory_order_acquire,
                                               std::memory_order_relaxed)) {
    return;
  }
  const int depth = static_cast<int>(utils::CallStack(gCapture.frames));
  // The thread's own calls begin where the signal interrupted it; before that come
  // this handler, the kernel's return to it, and whatever a sanitizer puts between.
  const auto* interrupted =
      reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
  const std::span<void* const> taken(gCapture.frames.data(),
                                     static_cast<std::size_t>(std::max(depth, 0)));
  gCapture.first.store(indexOf(taken, interrupted, std::min<std::size_t>(taken.size(), 2)),
                       std::memory_order_relaxed);
  gCapture.depth.store(depth, std::memory_order_release);
}

}  // namespace

Frames::Frames(std::span<void* const> addresses, bool interrupted, bool truncated)
    : count_(std::min(addresses.size(), kMax)),
      interrupted_(interrupted),
      truncated_(truncated || addresses.size() > kMax) {
  std::copy_n(addresses.begin(), count_, addresses_.begin());
}

namespace {

#ifdef QUILLMERE_SOURCE_ROOT
constexpr std::string_view kSourceRoot = QUILLMERE_SOURCE_ROOT;
#else
constexpr std::string_view kSourceRoot;
#endif

// "libc.so.6+0x29d8f": where `pc` lies, for a call without a name or a line.
std::string moduleOffset(const void* pc) {
  Dl_info info{};
  if (::dladdr(pc, &info) == 0 || info.dli_fname == nullptr) return "unknown module";
  std::string_view module = info.dli_fname;
  module.remove_prefix(std::min(module.size(), module.find_last_of('/') + 1));
  char offset[24];
  std::snprintf(offset, sizeof offset, "+0x%zx",
                static_cast<std::size_t>(static_cast<const char*>(pc) -
                                         static_cast<const char*>(info.dli_fbase)));
  return std::string(module) + offset;
}

struct Call {
  SourceCall source;
  const void* pc = nullptr;
};

std::vector<Call> symbolize(const Frames& frames, std::size_t outerFrames) {
  std::span<void* const> kept = frames.View();
  // A truncated trace lost its outermost calls, so none of the ones it holds started
  // the thread.
  if (!frames.Truncated() && outerFrames < kept.size())
    kept = kept.first(kept.size() - outerFrames);
  std::vector<Call> calls;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // A return address points after its call; one byte back lies within it, also
    // when the call was the last thing in its function.
    const bool exact = frames.Interrupted() && i == 0;
    const auto* pc = static_cast<const char*>(kept[i]) - (exact ? 0 : 1);
    for (SourceCall& source : Symbolize(pc)) calls.push_back({std::move(source), pc});
  }
  return calls;
}

std::string format(std::span<const Call> calls, bool truncated) {
  std::string out;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const SourceCall& call = calls[i].source;
    out += (i < 10 ? " " : "") + std::to_string(i) + "# ";
    out += call.function.empty() ? "??" : ShortenName(call.function);
    if (call.line > 0) {
      out += " at " + std::string(RelativePath(call.file, kSourceRoot)) + ":" +
             std::to_string(call.line);
    } else {
      out += " (" + moduleOffset(calls[i].pc) + ")";
    }
    out += '\n';
  }
  if (truncated) out += "    ... (outer calls not shown)\n";
  return out;
}

}  // namespace

std::string FormatTrace(const Frames& frames, std::size_t outerFrames) {
  return format(symbolize(frames, outerFrames), frames.Truncated());
}

std::string FormatThrownTrace(const Frames& frames, std::size_t outerFrames) {
  const std::vector<Call> calls = symbolize(frames, outerFrames);
  // The thread ended inside the throw of what escaped: its trace starts at the thrower.
  std::size_t first = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].source.function.starts_with("__cxa_throw") ||
        calls[i].source.function.starts_with("__cxa_rethrow")) {
      first = i + 1;
    }
  }
  return format(std::span(calls).subspan(first), frames.Truncated());
}

// Both leave out the frames before their caller's: their own, and those of whatever
// stands between them and the walk of the stack.
Frames CaptureHere() {
  std::array<void*, kMaxFrames> frames{};
  const std::span<void* const> all = std::span(frames).first(utils::CallStack(frames));
  return Frames(all.subspan(utils::CallerIndex(all, __builtin_return_address(0))), false,
                all.size() == Frames::kMax);
}

std::size_t CallDepth() {
  std::array<void*, kMaxFrames> frames{};
  const std::span<void* const> all = std::span(frames).first(utils::CallStack(frames));
  return all.size() - utils::CallerIndex(all, __builtin_return_address(0));
}

void PrepareThreadCapture() {
  // The first walk of a stack sets up the unwinder's caches: here, not in a handler.
  (void)CaptureHere();
  struct sigaction action {};
  action.sa_sigaction = onCaptureSignal;
  action.sa_flags = SA_RESTART | SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(captureSignal(), &action, nullptr);
}

Frames CaptureThread(pthread_t thread, std::chrono::milliseconds wait) {
  std::lock_guard lock(gCaptureMutex);
  gCapture.depth.store(-1, std::memory_order_relaxed);
  gCapture.target.store(thread, std::memory_order_release);
  if (::pthread_kill(thread, captureSignal()) != 0) {
    gCapture.target.store(pthread_t{}, std::memory_order_relaxed);
    return {};
  }
  auto deadline = std::chrono::steady_clock::now() + wait;
  bool claimed = false;
  int depth = -1;
  while ((depth = gCapture.depth.load(std::memory_order_acquire)) < 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      if (claimed) return {};  // the handler is stuck; the report goes on without it
      // Withdraw the request. If the handler has claimed it already, its answer is
      // on the way and should land before `frames` is used again: wait once more.
      pthread_t asked = thread;
      if (gCapture.target.compare_exchange_strong(asked, pthread_t{}, std::memory_order_relaxed)) {
        return {};
      }
      claimed = true;
      deadline += wait;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The thread's own calls begin where the handler found the interrupted instruction.
  const auto taken =
      std::span<void* const>(gCapture.frames.data(), static_cast<std::size_t>(depth));
  return Frames(taken.subspan(gCapture.first.load(std::memory_order_relaxed)), true,
                depth == kMaxFrames);
}

}  // namespace harness
