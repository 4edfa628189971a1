// The output stream: buffering, the order of standard output and standard error, the
// freeze and the bounded writes that the ends of a process use, and the handling of
// full, non-blocking and failing descriptors.
#include "utils/stream.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "utils/output.hpp"

namespace {

using namespace std::chrono_literals;
using utils::Stream;

std::span<const std::string_view> texts(const std::string_view& one) { return {&one, 1}; }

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
  // The next `bytes` bytes to come through the pipe.
  std::string readExactly(std::size_t bytes) const {
    std::string got;
    char buf[65536];
    while (got.size() < bytes) {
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

TEST(Stream, BufferedBytesWaitUntilFlushedAndWriteNowGoesAtOnce) {
  Pipe pipe;
  Stream out(pipe.write, Stream::Mode::buffered, 64);
  out.Write(texts("solver "));
  EXPECT_EQ(pipe.drain(), "");
  out.WriteNow(texts("line\n"));
  EXPECT_EQ(pipe.drain(), "solver line\n");
  // Texts past the buffer's room push out what it holds first.
  out.Write(texts(std::string(40, 'a')));
  out.Write(texts(std::string(40, 'b')));
  EXPECT_EQ(pipe.drain(), std::string(40, 'a'));
  out.Flush();
  EXPECT_EQ(pipe.drain(), std::string(40, 'b'));
}

TEST(Stream, WriteThroughReachesTheDescriptorAtOnce) {
  Pipe pipe;
  Stream out(pipe.write, Stream::Mode::writeThrough, 64);
  out.Write(texts("now"));
  EXPECT_EQ(pipe.drain(), "now");
}

TEST(Print, StandardOutputIsWrittenOutBeforeStandardError) {
  // As with 2>&1: both streams on one pipe.
  Pipe pipe;
  Stream out(pipe.write, Stream::Mode::buffered, 1024);
  Stream err(pipe.write, Stream::Mode::writeThrough, 0);
  const utils::ScopedStreams scoped(out, err);
  utils::Print("printed\n");
  utils::PrintErr("warning\n");
  EXPECT_EQ(pipe.drain(), "printed\nwarning\n");
}

TEST(Print, GoesToTheScopedStreams) {
  std::string text;
  Stream out(text);
  {
    const utils::ScopedStreams scoped(out, out);
    utils::Println("a", 1, "b");
    utils::PrintErr("err\n");
  }
  EXPECT_EQ(text, "a 1 b\nerr\n");
  EXPECT_NE(&utils::Stdout(), &out);
}

TEST(Freeze, DropsLaterWritesAndTheFinalOwnerWritesWhatWasHeld) {
  Pipe pipe;
  Stream out(pipe.write, Stream::Mode::buffered, 1024);
  out.Write(texts("before\n"));
  std::optional<Stream::Owner> owner = out.FreezeAndOwnUntil(std::chrono::steady_clock::now() + 1s);
  ASSERT_TRUE(owner);
  std::thread late([&] { out.Write(texts("after\n")); });  // waits for the owner, then drops
  EXPECT_EQ(owner->WriteNowUntil(texts("report\n"), std::chrono::steady_clock::now() + 1s), 0);
  owner.reset();
  late.join();
  out.Flush();
  EXPECT_EQ(pipe.drain(), "before\nreport\n");
}

TEST(Freeze, WhatWasPrintedBeforeItIsKeptForTheFinalOwner) {
  Pipe pipe;
  Stream out(pipe.write, Stream::Mode::buffered, 1024);
  {
    Stream::Owner before = out.Own();
    EXPECT_EQ(before.Write(texts("held\n")), 0);
    // The end begins while the stream is owned: it freezes it, and cannot own it yet.
    EXPECT_FALSE(out.FreezeAndOwnUntil(std::chrono::steady_clock::now()));
    // An owner from before the freeze finishes what was printed before it.
    EXPECT_EQ(before.Write(texts("too\n")), 0);
  }
  // Owners from after the freeze write nothing, and keep what is held.
  out.Write(texts("after\n"));
  out.Flush();
  EXPECT_EQ(pipe.drain(), "");
  std::optional<Stream::Owner> final = out.FreezeAndOwnUntil(std::chrono::steady_clock::now() + 1s);
  ASSERT_TRUE(final);
  EXPECT_EQ(final->WriteNowUntil(texts("report\n"), std::chrono::steady_clock::now() + 1s), 0);
  EXPECT_EQ(pipe.drain(), "held\ntoo\nreport\n");
}

TEST(Freeze, WhatIsDoneWithALineGoesWithTheLine) {
  // As the runner publishing the running check with its start line.
  Pipe pipe;
  Stream out(pipe.write, Stream::Mode::buffered, 1024);
  bool published = false;
  out.WriteNow(texts("=== RUN   A\n"), [&] { published = true; });
  EXPECT_TRUE(published);
  EXPECT_EQ(pipe.drain(), "=== RUN   A\n");
  // The end takes the free stream, and lets go of it at once.
  ASSERT_TRUE(out.FreezeAndOwnUntil(std::chrono::steady_clock::now() + 1s));
  published = false;
  out.WriteNow(texts("=== RUN   B\n"), [&] { published = true; });
  EXPECT_FALSE(published) << "published with a line that was dropped";
  EXPECT_EQ(pipe.drain(), "");
}

TEST(Freeze, GivesUpOnAStreamThatItsOwnerKeeps) {
  Pipe pipe;
  Stream out(pipe.write, Stream::Mode::buffered, 1024);
  const Stream::Owner owner = out.Own();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(out.FreezeAndOwnUntil(start + 50ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

std::atomic<bool> gParked{false};

// A writer's way out at a freeze in these tests: it says so and waits for good.
void parkHere() {
  gParked = true;
  for (;;) ::pause();
}

TEST(Freeze, ParksAWriterWaitingOnAFullPipeAndLeavesTheRestOfItsBytesToTheEnd) {
  Pipe pipe;
  pipe.fill();
  // Room for a page only: the writer gets part of its text out, then waits.
  const std::string filled = pipe.drainSome(4096);
  Stream out(pipe.write, Stream::Mode::buffered, 1 << 16, {.park = parkHere});
  std::string text;
  for (int i = 0; text.size() < 20'000; ++i) text += "line " + std::to_string(i) + "\n";
  gParked = false;
  std::thread writer([&] { out.WriteNow(texts(text)); });
  // Once the writer has filled the pipe again, it waits for room.
  const int capacity = ::fcntl(pipe.read, F_GETPIPE_SZ);
  for (int pending = 0; ::ioctl(pipe.read, FIONREAD, &pending) == 0 && pending < capacity;) {
    std::this_thread::sleep_for(1ms);
  }
  // The freeze wakes the waiting writer, which lets go of the stream and parks.
  std::optional<Stream::Owner> owner =
      out.FreezeAndOwnUntil(std::chrono::steady_clock::now() + 10s);
  ASSERT_TRUE(owner);
  while (!gParked) std::this_thread::sleep_for(1ms);
  writer.detach();
  // Every byte exactly once, in order: what was in the pipe, then the whole text.
  std::string got;
  std::thread reader([&] {
    got = pipe.readExactly(static_cast<std::size_t>(capacity) - filled.size() + text.size());
  });
  EXPECT_EQ(owner->WriteNowUntil({}, std::chrono::steady_clock::now() + 10s), 0);
  reader.join();
  EXPECT_TRUE(got.ends_with(text));
  EXPECT_EQ(pipe.drain(), "") << "bytes written twice";
}

TEST(Stream, LeavesTheFlagsOfTheDescriptorItSharesAsTheyWere) {
  Pipe pipe;
  const int before = ::fcntl(pipe.write, F_GETFL);
  {
    Stream out(pipe.write, Stream::Mode::buffered, 1024);
    out.WriteNow(texts("x"));
  }
  EXPECT_EQ(::fcntl(pipe.write, F_GETFL), before);
  EXPECT_EQ(before & O_NONBLOCK, 0);
}

TEST(WriteNowUntil, GivesUpAtTheDeadlineOnAFullPipe) {
  Pipe pipe;
  pipe.fill();
  Stream out(pipe.write, Stream::Mode::buffered, 1024);
  std::optional<Stream::Owner> owner = out.FreezeAndOwnUntil(std::chrono::steady_clock::now() + 1s);
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->WriteNowUntil(texts("stuck"), std::chrono::steady_clock::now() + 50ms),
            ETIMEDOUT);
}

TEST(Stream, NonBlockingDescriptorIsWaitedOn) {
  Pipe pipe;
  ::fcntl(pipe.write, F_SETFL, ::fcntl(pipe.write, F_GETFL) | O_NONBLOCK);
  const std::string big(1 << 20, 'x');
  std::string got;
  std::thread reader([&] {
    char buf[4096];
    while (got.size() < big.size()) {
      const ssize_t n = ::read(pipe.read, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
  });
  Stream out(pipe.write, Stream::Mode::buffered, 4096);
  out.WriteNow(texts(big));
  reader.join();
  EXPECT_TRUE(got == big);
}

int gFailure = 0;

TEST(Stream, FailureIsToldOnceAndLaterWritesAreDropped) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  gFailure = 0;
  {
    Stream out(full, Stream::Mode::writeThrough, 16,
               {.onFailure = [](int error) { gFailure = error; }});
    out.Write(texts("x"));
    EXPECT_EQ(gFailure, ENOSPC);
    gFailure = 0;
    out.Write(texts("y"));
    EXPECT_EQ(gFailure, 0);
  }
  ::close(full);
}

}  // namespace
