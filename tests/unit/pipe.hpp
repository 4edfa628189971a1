// A pipe for the tests of streams and sinks, with ways to fill and drain it, and a
// writer into it that signals interrupt again and again.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <string>

#include "utils/stream.hpp"

namespace testing_support {

// A pipe whose ends close with the object.
struct Pipe {
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  // Everything that is in the pipe now.
  std::string drain() const {
    std::string got;
    const int flags = ::fcntl(read, F_GETFL);
    ::fcntl(read, F_SETFL, flags | O_NONBLOCK);
    char buf[65536];
    for (ssize_t n = 0; (n = ::read(read, buf, sizeof buf)) > 0;)
      got.append(buf, static_cast<std::size_t>(n));
    ::fcntl(read, F_SETFL, flags);
    return got;
  }
  // Up to `bytes` bytes of what is in the pipe now.
  std::string drainSome(std::size_t bytes) const {
    std::string got(bytes, '\0');
    const ssize_t n = ::read(read, got.data(), bytes);
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return got;
  }
  // The next `bytes` bytes to come through the pipe, with `betweenReads()` run before
  // each read.
  std::string readExactly(
      std::size_t bytes, const std::function<void()>& betweenReads = [] {}) const {
    std::string got;
    char buf[65536];
    while (got.size() < bytes) {
      betweenReads();
      const ssize_t n = ::read(read, buf, std::min(sizeof buf, bytes - got.size()));
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  // What comes through the pipe, up to `bytes` bytes, until `writing()` says that the
  // writer is done and nothing more comes for a moment; `betweenReads()` runs before
  // each wait.
  std::string readWhile(
      std::size_t bytes, const std::function<bool()>& writing,
      const std::function<void()>& betweenReads = [] {}) const {
    std::string got;
    char buf[4096];
    while (got.size() < bytes) {
      betweenReads();
      pollfd entry{read, POLLIN, 0};
      if (::poll(&entry, 1, 100) == 0) {
        if (!writing()) break;  // no more is coming
        continue;
      }
      const ssize_t n = ::read(read, buf, std::min(sizeof buf, bytes - got.size()));
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  // Fills the pipe until a write would block.
  void fill() const {
    const int flags = ::fcntl(write, F_GETFL);
    ::fcntl(write, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'f');
    while (::write(write, block.data(), block.size()) > 0) {
    }
    ::fcntl(write, F_SETFL, flags);
  }
  int read = -1, write = -1;
};

inline void onTestSignal(int) {}

// Writes through `sink` more than `pipe` holds, non-blocking, while the writer is hit
// by a signal with a handler (no SA_RESTART, so that poll returns EINTR) again and
// again: every byte arrives, once, and the write succeeds.
inline void ExpectEveryByteThroughSignals(utils::Sink& sink, const Pipe& pipe) {
  ::fcntl(pipe.write, F_SETFL, ::fcntl(pipe.write, F_GETFL) | O_NONBLOCK);
  struct sigaction action {};
  action.sa_handler = onTestSignal;
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  ::sigaction(SIGUSR1, &action, &previous);
  const std::string big(std::size_t{1} << 20, 'x');
  std::promise<pthread_t> started;
  std::atomic<bool> done{false};
  std::size_t sent = 0;
  std::future<int> result = std::async(std::launch::async, [&] {
    started.set_value(::pthread_self());
    const int error = sink.Write(big, sent);
    done = true;
    return error;
  });
  const pthread_t writer = started.get_future().get();
  const std::string got = pipe.readWhile(
      big.size(), [&] { return !done; },
      [&] {
        if (!done) ::pthread_kill(writer, SIGUSR1);
      });
  EXPECT_EQ(result.get(), 0);
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(sent, big.size());
  EXPECT_TRUE(got == big) << got.size() << " bytes arrived";
}

}  // namespace testing_support
