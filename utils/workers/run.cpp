// Run: a body on a set of threads, the caller's among them.
#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

#include "utils/workers/workers.hpp"

namespace workers {
namespace {

Thread startThread(std::function<void()> run) { return Thread(std::move(run)); }

// The first exception that the bodies throw, kept for the caller's thread.
class FirstFailure {
 public:
  void Keep(std::exception_ptr failure) {
    const std::scoped_lock locked(lock_);
    if (!failure_) failure_ = std::move(failure);
  }
  void Rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::mutex lock_;
  std::exception_ptr failure_;
};

}  // namespace

void RunStartedBy(std::size_t threads, const Body& body, const Starter& start) {
  FirstFailure failure;
  const auto guarded = [&](std::size_t index, std::size_t count) {
    try {
      body(index, count);
    } catch (...) {
      failure.Keep(std::current_exception());
    }
  };
  // 0 until every thread that will run has started; then how many did.
  std::atomic<std::size_t> started{0};
  {
    std::vector<Thread> helpers;
    helpers.reserve(threads > 1 ? threads - 1 : 0);
    while (helpers.size() + 1 < threads) {
      const std::size_t index = helpers.size() + 1;
      try {
        helpers.push_back(start([&, index] {
          started.wait(0);
          guarded(index, started.load());
        }));
      } catch (...) {
        break;  // no room for another thread: those started share the work
      }
    }
    started = helpers.size() + 1;
    started.notify_all();
    guarded(0, helpers.size() + 1);
  }
  failure.Rethrow();
}

void Run(std::size_t threads, const Body& body) { RunStartedBy(threads, body, startThread); }

}  // namespace workers
