// Preloaded into a check program by the program tests: every thread started with a
// stack of HELD_STACK_SIZE bytes (the size of the checks' own) is made, but held
// before its body for good, its signals blocked, as a thread that has not started.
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
  if (held(attributes)) return create(thread, attributes, holdForGood, nullptr);
  return create(thread, attributes, start, argument);
}
