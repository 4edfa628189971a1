// Preloaded into a check program by the fault tests: the first THREADS_ALLOWED threads
// start as usual, and every later pthread_create fails as it does when the system has
// no room for another thread.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static std::atomic<int> started{0};
  const char* allowed = std::getenv("THREADS_ALLOWED");
  if (started.fetch_add(1) >= (allowed != nullptr ? std::atoi(allowed) : 0)) return EAGAIN;
  static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
  return create(thread, attributes, start, argument);
}
