// Thread: a joined thread on a stack of its own size.
#include <pthread.h>

#include <memory>
#include <system_error>
#include <utility>

#include "utils/workers/workers.hpp"

namespace workers {
namespace {

extern "C" void* runThread(void* run) {
  // Owned before the call, so the function and what it captured are freed on return.
  const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(run));
  (*work)();
  return nullptr;
}

// Attributes that give a thread kStackBytes of stack, destroyed when they go.
class StackAttributes {
 public:
  StackAttributes() {
    if (const int error = ::pthread_attr_init(&attributes_); error != 0) fail(error);
    // A constructor that throws gets no destructor call, so the initialised attributes are
    // destroyed by hand before fail().
    if (const int error = ::pthread_attr_setstacksize(&attributes_, Thread::kStackBytes);
        error != 0) {
      ::pthread_attr_destroy(&attributes_);
      fail(error);
    }
  }
  ~StackAttributes() { ::pthread_attr_destroy(&attributes_); }
  StackAttributes(const StackAttributes&) = delete;
  StackAttributes& operator=(const StackAttributes&) = delete;

  const pthread_attr_t* Get() const { return &attributes_; }

 private:
  // pthread calls return their error number instead of setting errno, so it is passed in.
  [[noreturn]] static void fail(int error) {
    throw std::system_error(error, std::generic_category(), "thread attributes");
  }

  pthread_attr_t attributes_{};
};

}  // namespace

Thread::Thread(std::function<void()> run) {
  const StackAttributes attributes;
  auto work = std::make_unique<std::function<void()>>(std::move(run));
  pthread_t id{};
  // On failure `work` still owns the function and frees it as the throw unwinds. On success the
  // new thread may delete it before release() runs, so the pointer must not be dereferenced after
  // this call.
  if (const int error = ::pthread_create(&id, attributes.Get(), runThread, work.get());
      error != 0) {
    throw std::system_error(error, std::generic_category(), "cannot start a thread");
  }
  // The thread owns the work now, and deletes it when it ends.
  [[maybe_unused]] const std::function<void()>* const handedOver = work.release();
  id_ = id;
  joinable_ = true;
}

Thread::Thread(Thread&& other) noexcept
    : id_(other.id_), joinable_(std::exchange(other.joinable_, false)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    // Waits for the thread held so far, whose id would otherwise be overwritten and never joined.
    join();
    id_ = other.id_;
    joinable_ = std::exchange(other.joinable_, false);
  }
  return *this;
}

// Blocks until the thread ends; RunStartedBy relies on this, as its helpers use its locals by
// reference.
Thread::~Thread() { join(); }

void Thread::join() noexcept {
  // Clearing the flag first makes a repeated or moved-from join do nothing; joining one id twice
  // is undefined.
  if (std::exchange(joinable_, false)) (void)::pthread_join(id_, nullptr);
}

}  // namespace workers
