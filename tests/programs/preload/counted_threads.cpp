// Preloaded into a solve program by the program tests: counts the threads that the
// program starts and the most of them that run at once, and writes both, as
// "started N\nat once N\n", to the file that THREADS_COUNTED_FILE names as the
// process exits.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<int> started{0};
std::atomic<int> running{0};
std::atomic<int> mostAtOnce{0};

// A thread's body, and what it is given.
struct Start {
  void* (*body)(void*);
  void* argument;
};

void* counted(void* start) {
  const Start begun = *static_cast<Start*>(start);
  std::free(start);
  const int now = ++running;
  for (int most = mostAtOnce.load(); now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
  }
  void* result = begun.body(begun.argument);
  --running;
  return result;
}

[[gnu::destructor]] void writeCounts() {
  const char* path = std::getenv("THREADS_COUNTED_FILE");
  if (path == nullptr) return;
  char text[64];
  const int size = std::snprintf(text, sizeof text, "started %d\nat once %d\n", started.load(),
                                 mostAtOnce.load());
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::write(fd, text, static_cast<std::size_t>(size)) != size) std::perror("counted threads");
  ::close(fd);
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
  auto* counting = static_cast<Start*>(std::malloc(sizeof(Start)));
  if (counting == nullptr) return EAGAIN;
  *counting = {start, argument};
  const int created = create(thread, attributes, counted, counting);
  if (created == 0) {
    ++started;
  } else {
    std::free(counting);
  }
  return created;
}
