#include "utils/output.hpp"

#include <unistd.h>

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

constexpr std::size_t kBufferSize = 64 * 1024;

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

class Writer {
 public:
  Writer() : interactive_(::isatty(STDOUT_FILENO) == 1) { buffer_.reserve(kBufferSize); }
  ~Writer() {
    std::lock_guard lock(mutex_);
    flushLocked();
  }

  void print(std::string_view text) {
    int error = 0;
    {
      std::lock_guard lock(mutex_);
      if (buffer_.size() + text.size() > kBufferSize) error = flushLocked();
      if (error == 0) {
        if (text.size() >= kBufferSize) {
          error = writeLocked(text);
        } else {
          buffer_.append(text);
          if (interactive_) error = flushLocked();
        }
      }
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
    (void)mutex_.try_lock_for(std::chrono::seconds(2));
    if (flushLocked() == 0) (void)writeLocked(out);
    (void)writeAll(errFd_, err);
    ::_exit(status);
  }

 private:
  // These return 0 or the errno of a failed write; after a failure standard output
  // is dropped, so the report of that failure cannot fail again.
  int flushLocked() {
    const int error = writeLocked(buffer_);
    buffer_.clear();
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

  std::timed_mutex mutex_;
  std::string buffer_;
  const bool interactive_;
  int errFd_ = STDERR_FILENO;
  bool broken_ = false;
};

Writer& writer() {
  static Writer instance;
  return instance;
}

}  // namespace

void Print(std::string_view text) { writer().print(text); }
void PrintErr(std::string_view text) { writer().printErr(text); }
void FlushStdout() { writer().flush(); }
void JoinStderrToStdout() { writer().joinStderrToStdout(); }
void ExitProcess(int status, std::string_view out, std::string_view err) {
  writer().exitProcess(status, out, err);
}

}  // namespace utils
