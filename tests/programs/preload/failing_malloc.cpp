// Preloaded into a check program by the fault tests: the first ALLOCATIONS_ALLOWED
// allocations through malloc and its kin succeed, and every later one fails as it
// does when memory runs out.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {

void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

}  // extern "C"

namespace {

long allowed() {
  static const long limit = [] {
    const char* text = std::getenv("ALLOCATIONS_ALLOWED");
    return text != nullptr ? std::strtol(text, nullptr, 10) : 0L;
  }();
  return limit;
}

// Whether one more allocation may succeed.
bool another() {
  static long made = 0;
  if (__atomic_fetch_add(&made, 1, __ATOMIC_RELAXED) < allowed()) return true;
  errno = ENOMEM;
  return false;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return another() ? __libc_malloc(size) : nullptr; }
void* calloc(std::size_t count, std::size_t size) {
  return another() ? __libc_calloc(count, size) : nullptr;
}
void* realloc(void* p, std::size_t size) { return another() ? __libc_realloc(p, size) : nullptr; }
void* memalign(std::size_t alignment, std::size_t size) {
  return another() ? __libc_memalign(alignment, size) : nullptr;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"
