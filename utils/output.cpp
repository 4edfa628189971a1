#include "utils/output.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include "utils/stop.hpp"

namespace utils {
namespace {

constexpr std::size_t kBufferSize = 32 * 1024;

enum class WriteResult { ok, failed };

WriteResult writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) {
        // The reader went away: end as a broken pipe ends a program, quietly.
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
        ::_exit(128 + SIGPIPE);
      }
      return WriteResult::failed;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return WriteResult::ok;
}

// The writer's lock. Threads never print at the same time in practice (the runner
// waits while a check runs), so taking it is one atomic exchange; a rare waiter yields.
class SpinLock {
 public:
  bool try_lock() noexcept { return !flag_.test_and_set(std::memory_order_acquire); }
  void lock() noexcept {
    while (!try_lock()) std::this_thread::yield();
  }
  void unlock() noexcept { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_;
};

class Writer {
 public:
  Writer() : interactive_(::isatty(STDOUT_FILENO) == 1) {}
  ~Writer() {
    std::lock_guard lock(mutex_);
    flushLocked();
  }

  void print(std::initializer_list<std::string_view> texts) {
    int error = 0;
    {
      std::lock_guard lock(mutex_);
      for (const std::string_view text : texts) {
        if (error == 0) error = appendLocked(text);
      }
      if (error == 0 && interactive_) error = flushLocked();
    }
    if (error != 0) failed(error);
  }

  void printErr(std::string_view text) {
    int error = 0;
    {
      std::lock_guard lock(mutex_);
      error = flushLocked();
      if (writeAll(errFd_, text) == WriteResult::failed && errFd_ == STDOUT_FILENO) error = errno;
    }
    if (error != 0) failed(error);
  }

  void flush() {
    int error = 0;
    {
      std::lock_guard lock(mutex_);
      error = flushLocked();
    }
    if (error != 0) failed(error);
  }

  void joinStderrToStdout() {
    std::lock_guard lock(mutex_);
    errFd_ = STDOUT_FILENO;
  }

  [[noreturn]] void exitProcess(int status, std::string_view out, std::string_view err) {
    static std::atomic_flag claimed;
    if (claimed.test_and_set()) {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    // A writer stuck on a stalled reader must not keep the process alive: after a
    // bounded wait the end goes ahead without the lock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!mutex_.try_lock() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (flushLocked() == 0) (void)writeLocked(out);
    (void)writeAll(errFd_, err);
    ::_exit(status);
  }

 private:
  // These return 0 or the errno of a failed write; after a failure standard output
  // is dropped, so the report of that failure cannot fail again.
  int appendLocked(std::string_view text) {
    if (text.empty()) return 0;  // which may have no bytes to copy from at all
    int error = 0;
    if (size_ + text.size() > kBufferSize) error = flushLocked();
    if (error != 0) return error;
    if (text.size() >= kBufferSize) return writeLocked(text);
    std::memcpy(buffer_.data() + size_, text.data(), text.size());
    size_ += text.size();
    return 0;
  }

  int flushLocked() {
    const int error = writeLocked({buffer_.data(), size_});
    size_ = 0;
    return error;
  }

  int writeLocked(std::string_view bytes) {
    if (broken_ || bytes.empty()) return 0;
    if (writeAll(STDOUT_FILENO, bytes) == WriteResult::ok) return 0;
    broken_ = true;
    return errno;
  }

  [[noreturn]] static void failed(int error) {
    Panic(Error{std::string("write error on standard output: ") + std::strerror(error)});
  }

  SpinLock mutex_;
  std::array<char, kBufferSize> buffer_;
  std::size_t size_ = 0;
  const bool interactive_;
  int errFd_ = STDERR_FILENO;
  bool broken_ = false;
};

// One for the process. Nothing prints before main, so it needs no guard of its own.
Writer gWriter;

Writer& writer() { return gWriter; }

}  // namespace

void Print(std::string_view text) { writer().print({text}); }
void PrintAll(std::initializer_list<std::string_view> texts) { writer().print(texts); }
void PrintErr(std::string_view text) { writer().printErr(text); }
void FlushStdout() { writer().flush(); }
void JoinStderrToStdout() { writer().joinStderrToStdout(); }
void ExitProcess(int status, std::string_view out, std::string_view err) {
  writer().exitProcess(status, out, err);
}

}  // namespace utils
