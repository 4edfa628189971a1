/*
 * Starts a thread with a chosen stack size and runs a body on it under a purpose kept per thread.
 * The new thread reads both from a Start that the Thread object owns, so the object must stay
 * until Join has returned, which its destructor sees to.
 */
#include "harness/run/thread.hpp"

#include <cstring>
#include <string>

#include "harness/run/lines/texts.hpp"
#include "harness/run/trace/trace.hpp"
#include "utils/stop.hpp"

namespace harness {
namespace {

thread_local std::string_view tPurpose = "runner";

}  // namespace

Thread::Thread(std::string_view purpose, std::size_t stackSize, std::function<void()> body)
    : start_(std::make_unique<Start>(Start{purpose, std::move(body)})) {
  pthread_attr_t attributes;
  int error = ::pthread_attr_init(&attributes);
  if (error == 0) {
    // Pthread calls return their error instead of setting errno; the first failure is kept for the
    // message.
    error = ::pthread_attr_setstacksize(&attributes, stackSize);
    if (error == 0) error = ::pthread_create(&id_, &attributes, run, start_.get());
    ::pthread_attr_destroy(&attributes);
  }
  if (error != 0) {
    utils::Panic(utils::Error{ThreadStartFailure(purpose, std::strerror(error))});
  }
  joinable_ = true;
}

std::string_view CurrentThreadPurpose() { return tPurpose; }

void* Thread::run(void* start) {
  const auto& begun = *static_cast<const Start*>(start);
  tPurpose = begun.purpose;
  CallThreadBody(begun.body);
  return nullptr;
}

void Thread::Join() {
  // Makes a second Join, such as the destructor's, harmless: a pthread may be joined only once.
  if (!joinable_) return;
  ::pthread_join(id_, nullptr);
  joinable_ = false;
}

}  // namespace harness
