#include "utils/stream.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

#include "utils/stop.hpp"

namespace utils {
namespace {

// Into a pipe most of the cost is the hand-offs between writer and reader, so a
// pipe is grown once to what an unprivileged process may ask for, and the buffer is
// sized with it: an eighth of the pipe, so that a write seldom waits for the reader
// to empty it. A smaller pipe than asked for keeps its own size and a smaller buffer
// (a large buffer into a small pipe is slower).
constexpr int kPipeSize = 1 << 20;
// Into a file or a device a buffer that stays in the processor's L2 cache does best:
// a larger one costs more in copies than it saves in writes.
constexpr std::size_t kFileCapacity = std::size_t{128} * 1024;

std::size_t stdoutCapacity(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return kFileCapacity;
  int size = ::fcntl(fd, F_GETPIPE_SZ);
  if (size > 0 && size < kPipeSize && ::fcntl(fd, F_SETPIPE_SZ, kPipeSize) >= 0) {
    size = ::fcntl(fd, F_GETPIPE_SZ);
  }
  return size > 0 ? static_cast<std::size_t>(size) / 8 : std::size_t{16} * 1024;
}

int millisecondsUntil(Deadline deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX));
}

// Waits until `fd` takes more bytes, `wakeFd` (when not -1) becomes readable, or the
// deadline passes (ETIMEDOUT).
int awaitWritable(int fd, int wakeFd, std::optional<Deadline> deadline) {
  for (;;) {
    pollfd entries[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
    const int ready =
        ::poll(entries, wakeFd >= 0 ? 2 : 1, deadline ? millisecondsUntil(*deadline) : -1);
    if (ready > 0) return 0;
    if (ready == 0) return ETIMEDOUT;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

Stream::Sink Stream::descriptorSink(int fd) {
  Sink sink{.fd = fd, .writeFd = fd};
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    sink.regularFile = S_ISREG(info.st_mode) || S_ISBLK(info.st_mode);
    sink.socket = S_ISSOCK(info.st_mode);
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
      if (const int own = OpenNonBlocking(fd); own >= 0) {
        sink.writeFd = own;
        sink.ownWriteFd = true;
      }
    }
  }
  const int flags = ::fcntl(sink.writeFd, F_GETFL);
  sink.nonBlocking = sink.socket || (flags >= 0 && (flags & O_NONBLOCK) != 0);
  if (!sink.regularFile) sink.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return sink;
}

Stream::Stream(Sink sink, Mode mode, std::size_t capacity, Handlers handlers)
    : sink_(sink),
      mode_(mode),
      capacity_(capacity),
      buffer_(capacity > 0 ? std::make_unique_for_overwrite<char[]>(capacity) : nullptr),
      // A stream that discards is broken from the start: every owner drops what it is
      // given, and nothing can fail.
      broken_(sink.discards),
      handlers_(handlers) {}

Stream::Stream(int fd, Mode mode, std::size_t capacity, Handlers handlers)
    : Stream(descriptorSink(fd), mode, capacity, handlers) {}

Stream::Stream(std::string& sink, Mode mode, std::size_t capacity)
    : Stream(Sink{.text = &sink, .regularFile = true}, mode, capacity, {}) {}

Stream Stream::Discarding() {
  return Stream(Sink{.regularFile = true, .discards = true}, Mode::buffered, 0, {});
}

Stream Stream::ForStdout(Handlers handlers) {
  if (::isatty(STDOUT_FILENO) == 1) {
    return Stream(STDOUT_FILENO, Mode::writeThrough, 4096, handlers);
  }
  return Stream(STDOUT_FILENO, Mode::buffered, stdoutCapacity(STDOUT_FILENO), handlers);
}

Stream::~Stream() {
  if (!Frozen()) {
    if (const int error = Own().Flush(); error != 0) fail(error);
  }
  if (sink_.ownWriteFd) ::close(sink_.writeFd);
  if (sink_.wakeFd >= 0) ::close(sink_.wakeFd);
}

Stream::Owner Stream::Own() {
  while (!tryLock()) std::this_thread::yield();
  return Owner(*this, false);
}

void Stream::Freeze() {
  if (frozen_.exchange(true)) return;
  if (sink_.wakeFd >= 0) {
    const std::uint64_t one = 1;
    (void)!::write(sink_.wakeFd, &one, sizeof one);
  }
}

std::optional<Stream::Owner> Stream::FreezeAndOwnUntil(Deadline deadline) {
  Freeze();
  return OwnFrozenUntil(deadline);
}

std::optional<Stream::Owner> Stream::OwnFrozenUntil(Deadline deadline) {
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

int Stream::Descriptor() const { return sink_.text != nullptr ? -1 : sink_.fd; }

void Stream::fail(int error) const {
  if (handlers_.onFailure != nullptr) handlers_.onFailure(error);
}

void Stream::Owner::stopAtFreeze() {
  live_ = false;
  if (void (*const park)() = stream_->handlers_.park) {
    std::exchange(stream_, nullptr)->unlock();
    park();
    std::terminate();  // a park that returned: this owner has let go of its stream
  }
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
  if (!live_ && !final_ && !stream_->broken_) stopAtFreeze();
  // An empty text may point nowhere at all, so it is not copied.
  if (text.empty() || dropping()) return 0;
  Stream& s = *stream_;
  if (s.size_ + text.size() > s.capacity_) {
    if (const int error = flush(deadline); error != 0) return error;
    if (dropping()) return 0;
  }
  if (text.size() >= s.capacity_) {
    std::size_t sent = 0;
    return send(text, deadline, sent);
  }
  std::memcpy(s.buffer_.get() + s.size_, text.data(), text.size());
  s.size_ += text.size();
  return 0;
}

int Stream::Owner::flush(std::optional<Deadline> deadline) {
  if (!live_ && !final_ && !stream_->broken_) stopAtFreeze();
  if (dropping()) return 0;
  Stream& s = *stream_;
  // What a freeze stopped stays, from `begin_` on, for the owner that ends the process.
  const int error = send({s.buffer_.get(), s.size_}, deadline, s.begin_);
  if (s.begin_ == s.size_ || s.broken_) s.begin_ = s.size_ = 0;
  return error;
}

int Stream::Owner::send(std::string_view bytes, std::optional<Deadline> deadline,
                        std::size_t& sent) {
  Stream& s = *stream_;
  const Sink& sink = s.sink_;
  if (sent >= bytes.size()) return 0;
  if (sink.text != nullptr) {
    if (!final_ && s.Frozen()) {
      stopAtFreeze();
      return 0;
    }
    sink.text->append(bytes.substr(sent));
    s.written_ += bytes.size() - sent;
    sent = bytes.size();
    return 0;
  }
  // The end's own writes wait for room, not for the freeze that they belong to.
  const int wakeFd = final_ ? -1 : sink.wakeFd;
  int error = 0;
  while (sent < bytes.size()) {
    if (!final_ && s.Frozen()) {
      stopAtFreeze();
      return 0;
    }
    std::size_t chunk = bytes.size() - sent;
    if (deadline && !sink.nonBlocking && !sink.regularFile) {
      // A blocking descriptor under a deadline: a pipe takes PIPE_BUF bytes without
      // blocking once poll() has seen room, unless another writer takes the room first.
      if ((error = awaitWritable(sink.writeFd, wakeFd, deadline)) != 0) break;
      chunk = std::min<std::size_t>(chunk, PIPE_BUF);
    }
    const char* data = bytes.data() + sent;
    const ssize_t n = sink.socket ? ::send(sink.writeFd, data, chunk, MSG_DONTWAIT)
                                  : ::write(sink.writeFd, data, chunk);
    if (n >= 0) {
      sent += static_cast<std::size_t>(n);
      s.written_ += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if ((error = awaitWritable(sink.writeFd, wakeFd, deadline)) != 0) break;
      continue;
    }
    error = errno;
    break;
  }
  // After a failure, or a write given up on, nothing more is written: what went out
  // stays a prefix of what was given.
  if (error != 0) s.broken_ = true;
  return error;
}

int OpenNonBlocking(int fd) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

void PanicWriteError(int error) {
  Panic(Error{std::string("write error on standard output: ") + std::strerror(error)});
}

Stream& ProcessStdout() {
  static Stream stream = Stream::ForStdout({.onFailure = PanicWriteError});
  return stream;
}

Stream& ProcessStderr() {
  static Stream stream(STDERR_FILENO, Stream::Mode::writeThrough, 0);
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
