// Preloaded into a check program by the program tests: every thread started with a
// stack of HELD_STACK_SIZE bytes (8 MiB for the checks' own, 2 MiB for the harness's)
// is made, but held before its body, its signals blocked, as a thread that has not
// started: for good, or for HELD_FOR_MS milliseconds.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

namespace {

void* holdForGood(void*) {
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  for (;;) ::pause();
}

// A thread's body, to start once it has been held.
struct Start {
  void* (*body)(void*);
  void* argument;
};

void* holdThenStart(void* start) {
  const Start begun = *static_cast<Start*>(start);
  std::free(start);
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  ::usleep(static_cast<useconds_t>(std::strtoul(std::getenv("HELD_FOR_MS"), nullptr, 10) * 1000));
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return begun.body(begun.argument);
}

bool held(const pthread_attr_t* attributes) {
  const char* size = std::getenv("HELD_STACK_SIZE");
  std::size_t stack = 0;
  return size != nullptr && attributes != nullptr &&
         ::pthread_attr_getstacksize(attributes, &stack) == 0 &&
         stack == std::strtoull(size, nullptr, 10);
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
  if (!held(attributes)) return create(thread, attributes, start, argument);
  if (std::getenv("HELD_FOR_MS") == nullptr)
    return create(thread, attributes, holdForGood, nullptr);
  auto* later = static_cast<Start*>(std::malloc(sizeof(Start)));
  *later = {start, argument};
  return create(thread, attributes, holdThenStart, later);
}
