#include "utils/stream.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <thread>

#include "utils/end_by_signal.hpp"
#include "utils/stop.hpp"

namespace utils {
namespace {

// Into a pipe most of the cost is the hand-offs between writer and reader, so a
// pipe is grown once to what an unprivileged process may ask for, and the buffer is
// sized with it: a quarter of the pipe, so that a write never waits for the reader
// to empty it. A smaller pipe than asked for keeps its own size and a smaller buffer
// (a large buffer into a small pipe is slower).
constexpr int kPipeSize = 1 << 20;
// Into a file or a device a buffer that stays in the processor's L2 cache does best:
// a larger one costs more in copies than it saves in writes.
constexpr std::size_t kFileCapacity = 128 * 1024;

std::size_t stdoutCapacity(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return kFileCapacity;
  int size = ::fcntl(fd, F_GETPIPE_SZ);
  if (size > 0 && size < kPipeSize && ::fcntl(fd, F_SETPIPE_SZ, kPipeSize) >= 0) {
    size = ::fcntl(fd, F_GETPIPE_SZ);
  }
  return size > 0 ? static_cast<std::size_t>(size) / 8 : 16 * 1024;
}

int millisecondsUntil(Deadline deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX));
}

// Waits until `fd` takes more bytes: forever, or until the deadline.
int awaitWritable(int fd, std::optional<Deadline> deadline) {
  for (;;) {
    pollfd entry{fd, POLLOUT, 0};
    const int ready = ::poll(&entry, 1, deadline ? millisecondsUntil(*deadline) : -1);
    if (ready > 0) return 0;
    if (ready == 0) return ETIMEDOUT;
    if (errno != EINTR) return errno;
  }
}

// Writes all of `bytes` to `fd`, waiting where a non-blocking descriptor is full. With
// a deadline, each write is small enough not to block once poll says there is room
// (a pipe takes PIPE_BUF bytes then), and the wait ends at the deadline.
int writeAll(int fd, std::string_view bytes, bool regularFile, std::optional<Deadline> deadline) {
  while (!bytes.empty()) {
    if (deadline) {
      if (const int error = awaitWritable(fd, deadline); error != 0) return error;
    }
    const std::size_t chunk =
        deadline && !regularFile ? std::min<std::size_t>(bytes.size(), PIPE_BUF) : bytes.size();
    const ssize_t n = ::write(fd, bytes.data(), chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (const int error = awaitWritable(fd, deadline); error != 0) return error;
        continue;
      }
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

bool isRegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

void onStdoutFailure(int error) {
  // The reader went away, and SIGPIPE was ignored: end as a broken pipe ends a program.
  if (error == EPIPE) EndBySignal(SIGPIPE);
  PanicWriteError(error);
}

}  // namespace

Stream::Stream(int fd, Mode mode, std::size_t capacity, FailureHandler onFailure)
    : sink_{fd, isRegularFile(fd)},
      mode_(mode),
      capacity_(capacity),
      buffer_(capacity > 0 ? std::make_unique_for_overwrite<char[]>(capacity) : nullptr),
      onFailure_(onFailure) {}

Stream::Stream(std::string& sink, Mode mode, std::size_t capacity)
    : sink_{&sink, true},
      mode_(mode),
      capacity_(capacity),
      buffer_(capacity > 0 ? std::make_unique_for_overwrite<char[]>(capacity) : nullptr),
      onFailure_(nullptr) {}

// Broken from the start: every owner drops what it is given, and nothing can fail.
Stream::Stream(DiscardAll)
    : sink_{-1, false},
      mode_(Mode::buffered),
      capacity_(0),
      broken_(true),
      onFailure_(nullptr),
      discards_(true) {}

Stream Stream::Discarding() { return Stream(DiscardAll{}); }

Stream Stream::ForStdout(FailureHandler onFailure) {
  if (::isatty(STDOUT_FILENO) == 1) {
    return Stream(STDOUT_FILENO, Mode::writeThrough, 4096, onFailure);
  }
  return Stream(STDOUT_FILENO, Mode::buffered, stdoutCapacity(STDOUT_FILENO), onFailure);
}

Stream::~Stream() {
  if (Frozen()) return;
  if (const int error = Own().Flush(); error != 0) fail(error);
}

Stream::Owner Stream::Own() {
  while (!tryLock()) std::this_thread::yield();
  return Owner(*this, false);
}

std::optional<Stream::Owner> Stream::FreezeAndOwnUntil(Deadline deadline) {
  frozen_.store(true, std::memory_order_release);
  while (!tryLock()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return Owner(*this, true);
}

void Stream::writeOwned(std::span<const std::string_view> texts) {
  if (const int error = Own().Write(texts); error != 0) fail(error);
}

void Stream::WriteNow(std::span<const std::string_view> texts) {
  if (const int error = Own().WriteNow(texts); error != 0) fail(error);
}

void Stream::Flush() {
  if (const int error = Own().Flush(); error != 0) fail(error);
}

int Stream::Descriptor() const {
  const int* fd = std::get_if<int>(&sink_.target);
  return fd != nullptr ? *fd : -1;
}

void Stream::fail(int error) const {
  if (onFailure_ != nullptr) onFailure_(error);
}

int Stream::Owner::Write(std::span<const std::string_view> texts) {
  for (const std::string_view text : texts) {
    if (const int error = append(text, std::nullopt); error != 0) return error;
  }
  return stream_->mode_ == Mode::writeThrough ? flush(std::nullopt) : 0;
}

int Stream::Owner::WriteNow(std::span<const std::string_view> texts) {
  for (const std::string_view text : texts) {
    if (const int error = append(text, std::nullopt); error != 0) return error;
  }
  return flush(std::nullopt);
}

int Stream::Owner::Flush() { return flush(std::nullopt); }

int Stream::Owner::WriteNowUntil(std::span<const std::string_view> texts, Deadline deadline) {
  for (const std::string_view text : texts) {
    if (const int error = append(text, deadline); error != 0) return error;
  }
  return flush(deadline);
}

int Stream::Owner::append(std::string_view text, std::optional<Deadline> deadline) {
  // An empty text may point nowhere at all, so it is not copied.
  if (text.empty() || dropping()) return 0;
  Stream& s = *stream_;
  if (s.size_ + text.size() > s.capacity_) {
    if (const int error = flush(deadline); error != 0) return error;
  }
  if (text.size() >= s.capacity_) return send(text, deadline);
  std::memcpy(s.buffer_.get() + s.size_, text.data(), text.size());
  s.size_ += text.size();
  return 0;
}

int Stream::Owner::flush(std::optional<Deadline> deadline) {
  Stream& s = *stream_;
  if (dropping()) {
    // A frozen stream keeps its bytes for the owner that ends the process.
    if (s.broken_) s.size_ = 0;
    return 0;
  }
  const std::size_t size = std::exchange(s.size_, 0);
  return send({s.buffer_.get(), size}, deadline);
}

int Stream::Owner::send(std::string_view bytes, std::optional<Deadline> deadline) {
  Stream& s = *stream_;
  if (bytes.empty()) return 0;
  if (auto* text = std::get_if<std::string*>(&s.sink_.target)) {
    (*text)->append(bytes);
    s.written_ += bytes.size();
    return 0;
  }
  const int error = writeAll(std::get<int>(s.sink_.target), bytes, s.sink_.regularFile, deadline);
  // After a failure, or a write given up on, nothing more is written: what went out
  // stays a prefix of what was given.
  if (error != 0) {
    s.broken_ = true;
  } else {
    s.written_ += bytes.size();
  }
  return error;
}

void PanicWriteError(int error) {
  Panic(Error{std::string("write error on standard output: ") + std::strerror(error)});
}

Stream& ProcessStdout() {
  static Stream stream = Stream::ForStdout(onStdoutFailure);
  return stream;
}

Stream& ProcessStderr() {
  static Stream stream(STDERR_FILENO, Stream::Mode::writeThrough, 0, nullptr);
  return stream;
}

ScopedStreams::ScopedStreams(Stream& out, Stream& err)
    : previousOut_(detail::scopedOut.exchange(&out)),
      previousErr_(detail::scopedErr.exchange(&err)) {}

ScopedStreams::~ScopedStreams() {
  detail::scopedOut.store(previousOut_);
  detail::scopedErr.store(previousErr_);
}

}  // namespace utils
