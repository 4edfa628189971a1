/*
 * Writes to a descriptor in two ways that share the stored failure and the last byte sent. Write
 * serves the run: it names its thread in writer_, where InterruptWriter finds whom to signal, and
 * stops once the sink is closed. WriteUntil serves the end: it does not ask whether the sink is
 * closed, and has a timer break into a write that blocks. An error kept in failure_ stops both.
 */
#include "harness/run/end/output_sink.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "harness/run/end/interrupt.hpp"

namespace harness {
namespace {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline) {
  // Rounded up, so that 0.4 ms left makes poll wait 1 ms instead of spinning on 0; a deadline
  // already past gives 0, and a very long wait is cut to INT_MAX.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX));
}

}  // namespace

int OutputSink::Write(std::string_view bytes, std::size_t& sent) {
  const pid_t self = CurrentThreadId();
  while (sent < bytes.size()) {
    if (const int failure = failure_.load(); failure != 0) return failure;
    if (Clock::now().time_since_epoch().count() >= giveUpAt_.load()) return ETIMEDOUT;
    // Named as the writer before the sink is looked at, so that an end that closes it
    // after this look sees whom to interrupt.
    writer_.store(self);
    if (Closed()) {
      writer_.store(0);
      return utils::kClosed;
    }
    const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
    // Kept at once, since poll and later calls may change errno.
    const int error = errno;
    if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
      // Non-blocking, as the caller gave it: waited on until it takes more.
      pollfd entry{fd_, POLLOUT, 0};
      (void)::poll(&entry, 1, -1);
    }
    writer_.store(0);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      last_.store(bytes[sent - 1]);
    } else if (n == 0 || (error != EINTR && error != EAGAIN && error != EWOULDBLOCK)) {
      // EINTR is no failure: the loop goes round and looks at the sink again, which is how an
      // interrupted writer finds it closed.
      failure_.store(n == 0 ? EIO : error);
    }
  }
  return 0;
}

bool OutputSink::InterruptWriter() noexcept {
  const pid_t writer = writer_.load();
  if (writer == 0) return false;
  Interrupt(writer);
  return true;
}

int OutputSink::WriteUntil(std::span<const std::string_view> texts,
                           Clock::time_point deadline) noexcept {
  const InterruptFrom interrupt(deadline);
  for (const std::string_view text : texts) {
    std::size_t sent = 0;
    while (sent < text.size()) {
      if (const int failure = failure_.load(); failure != 0) return failure;
      if (Clock::now() >= deadline) return ETIMEDOUT;
      const ssize_t n = ::write(fd_, text.data() + sent, text.size() - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        last_.store(text[sent - 1]);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd entry{fd_, POLLOUT, 0};
        (void)::poll(&entry, 1, millisecondsUntil(deadline));
        continue;
      }
      // Not returned here: the check at the top of the next pass returns it.
      failure_.store(n == 0 ? EIO : errno);
    }
  }
  return 0;
}

void WriteNote(int fd, std::string_view note) noexcept {
  pollfd entry{fd, POLLOUT, 0};
  // A timeout of 0 does not wait, so a descriptor without room now gets no note.
  if (::poll(&entry, 1, 0) != 1 || (entry.revents & POLLOUT) == 0) return;
  // Room seen is room another writer may take first: the write is cut short then.
  const InterruptFrom interrupt(Clock::now() + std::chrono::milliseconds(20));
  (void)!::write(fd, note.data(), note.size());
}

}  // namespace harness
