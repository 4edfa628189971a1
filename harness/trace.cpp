#include "harness/trace.hpp"

#include <execinfo.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <boost/stacktrace/frame.hpp>
#include <mutex>
#include <thread>

namespace harness {
namespace {

constexpr int kMaxFrames = static_cast<int>(Frames::kMax);

// The one capture in progress: filled by the interrupted thread's signal handler,
// which may only do async-signal-safe work, and read by the thread that asked.
struct Capture {
  std::array<void*, kMaxFrames> frames{};
  std::atomic<int> depth{-1};
  // The thread asked to answer, or none. A handler claims the request before it
  // writes `frames`, which orders its writes after the previous capture's reads and
  // leaves a late answer to a request given up on (or a stray signal) nothing to do.
  std::atomic<pthread_t> target{};
};
Capture gCapture;
std::mutex gCaptureMutex;

int captureSignal() { return SIGRTMIN + 3; }

void onCaptureSignal(int) {
  pthread_t self = ::pthread_self();
  if (!gCapture.target.compare_exchange_strong(self, pthread_t{}, std::memory_order_acquire,
                                               std::memory_order_relaxed)) {
    return;
  }
  const int depth = ::backtrace(gCapture.frames.data(), kMaxFrames);
  gCapture.depth.store(depth, std::memory_order_release);
}

}  // namespace

std::string FormatTrace(std::span<void* const> frames) {
  std::string out;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // A return address points after its call; one byte back lies within it.
    const auto* pc = static_cast<const char*>(frames[i]) - (i == 0 ? 0 : 1);
    const boost::stacktrace::frame frame(pc);
    std::string name = frame.name();
    if (name.empty()) name = "??";
    out += (i < 10 ? " " : "") + std::to_string(i) + "# " + name;
    if (const std::size_t line = frame.source_line(); line > 0) {
      out += " at " + frame.source_file() + ":" + std::to_string(line);
    }
    out += '\n';
  }
  return out;
}

Frames::Frames(std::span<void* const> addresses)
    : count_(std::min(addresses.size(), kMax)) {
  std::copy_n(addresses.begin(), count_, addresses_.begin());
}

Frames CaptureHere() {
  std::array<void*, kMaxFrames> frames{};
  const int depth = ::backtrace(frames.data(), kMaxFrames);
  // The first frame is this function's own.
  const std::span<void* const> all(frames.data(), static_cast<std::size_t>(std::max(depth, 0)));
  return Frames(all.empty() ? all : all.subspan(1));
}

void PrepareThreadCapture() {
  // The first backtrace() loads the unwinder; do it here, not in a signal handler.
  (void)CaptureHere();
  struct sigaction action {};
  action.sa_handler = onCaptureSignal;
  action.sa_flags = SA_RESTART;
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
  // The first two frames are the signal handler and the kernel's return trampoline.
  const auto taken = std::span<void* const>(gCapture.frames.data(), static_cast<std::size_t>(depth));
  return Frames(taken.subspan(std::min<std::size_t>(taken.size(), 2)));
}

}  // namespace harness
