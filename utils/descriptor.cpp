#include "utils/descriptor.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
constexpr std::size_t kTerminalCapacity = 4096;

std::size_t bufferFor(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return kFileCapacity;
  int size = ::fcntl(fd, F_GETPIPE_SZ);
  if (size > 0 && size < kPipeSize && ::fcntl(fd, F_SETPIPE_SZ, kPipeSize) >= 0) {
    size = ::fcntl(fd, F_GETPIPE_SZ);
  }
  return size > 0 ? static_cast<std::size_t>(size) / 8 : std::size_t{16} * 1024;
}

// A descriptor that is open, but in the direction in which `fd` is used never works.
int heldInPlaceOf(int fd) {
  const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
  if (opened >= 0) return opened;
  // Without /dev/null, the end of a pipe that does not serve the direction.
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  const int kept = fd == STDIN_FILENO ? ends[1] : ends[0];
  ::close(fd == STDIN_FILENO ? ends[0] : ends[1]);
  return kept;
}

}  // namespace

void HoldStandardDescriptors() noexcept {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int held = heldInPlaceOf(fd);
    // The lowest free number is `fd` itself, the lower ones being open by now.
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

int DescriptorSink::Write(std::string_view bytes, std::size_t& sent) {
  while (sent < bytes.size()) {
    if (Closed()) return kClosed;
    const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd entry{fd_, POLLOUT, 0};
      (void)::poll(&entry, 1, -1);
      continue;
    }
    return n < 0 ? errno : EIO;
  }
  return 0;
}

StreamShape ShapeFor(int fd) {
  if (::isatty(fd) == 1) return {Stream::Mode::writeThrough, kTerminalCapacity};
  return {Stream::Mode::buffered, bufferFor(fd)};
}

}  // namespace utils
