#include "harness/run/end/capture.hpp"

#include <signal.h>
#include <ucontext.h>

#include <array>
#include <atomic>
#include <thread>

#include "harness/run/end/setup.hpp"
#include "harness/run/end/signal_table.hpp"

namespace harness {
namespace {

// A request for one thread's calls. It goes from free to asked (by the thread that
// wants the calls), to taking and then answered (by the signal handler on the thread
// asked), and back to free once the asker has read the answer. An asker that gives
// up withdraws a request still asked, which is free again at once; one already taken
// it marks abandoned, and the handler frees it when it is done instead of answering.
struct Request {
  enum State : int { free, asked, taking, answered, abandoned };
  std::atomic<int> state{free};
  std::atomic<pthread_t> thread{};
  utils::Frames frames;
};

// Enough for the captures that one end makes, and for some left stuck by a handler
// that never finished.
std::array<Request, 8> gRequests;

int captureSignal() { return SignalNumber(HarnessSignal::capture); }

void onCaptureSignal(int, siginfo_t* info, void* context) {
  if (!SentByThisProcess(*info)) return;
  const pthread_t self = ::pthread_self();
  // The thread's own calls begin where the signal interrupted it; before that come
  // this handler, the kernel's return to it, and whatever a sanitizer puts between.
  const auto* interrupted =
      reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
  for (Request& request : gRequests) {
    int asked = Request::asked;
    if (!::pthread_equal(request.thread.load(), self) ||
        !request.state.compare_exchange_strong(asked, Request::taking)) {
      continue;
    }
    request.frames = utils::CallStack(interrupted, true);
    int taking = Request::taking;
    if (!request.state.compare_exchange_strong(taking, Request::answered)) {
      request.state.store(Request::free);  // abandoned: nobody reads this answer
    }
  }
}

// A free request, now asked for `thread`, or null.
Request* ask(pthread_t thread) {
  for (Request& request : gRequests) {
    int expected = Request::free;
    // Reserved under `taking`, which no handler claims, until it names its thread.
    if (!request.state.compare_exchange_strong(expected, Request::taking)) continue;
    request.thread.store(thread);
    request.state.store(Request::asked);
    return &request;
  }
  return nullptr;
}

}  // namespace

utils::Frames CaptureHere() { return utils::CallStack(__builtin_return_address(0)); }

void PrepareThreadCapture() {
  // The first walk of a stack sets up the unwinder's caches: here, not in a handler.
  (void)CaptureHere();
  Handler handler{.function = onCaptureSignal, .flags = SA_RESTART};
  sigemptyset(&handler.mask);
  InstallHandler(captureSignal(), handler, "the signal that asks a thread for its calls");
}

utils::Frames CaptureThread(pthread_t thread, std::chrono::milliseconds wait) {
  Request* request = ask(thread);
  if (request == nullptr) return {};
  if (::pthread_kill(thread, captureSignal()) != 0) {
    request->state.store(Request::free);
    return {};
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int state = request->state.load();
    if (state == Request::answered) {
      utils::Frames frames = request->frames;
      request->state.store(Request::free);
      return frames;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // Withdrawn before the handler took it, the request is free again; once taken,
      // the handler frees it when it is done.
      if (state == Request::asked && request->state.compare_exchange_strong(state, Request::free)) {
        return {};
      }
      if (state == Request::taking &&
          request->state.compare_exchange_strong(state, Request::abandoned)) {
        return {};
      }
      continue;  // answered meanwhile
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace harness
