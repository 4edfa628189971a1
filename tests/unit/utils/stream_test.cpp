// The output stream: buffering, the order of standard output and standard error, a
// sink that is closed, the standard descriptors held open, and the handling of full,
// non-blocking and failing descriptors.
#include "utils/stream.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pipe.hpp"
#include "utils/descriptor.hpp"
#include "utils/output.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::Pipe;
using utils::Stream;

std::span<const std::string_view> texts(const std::string_view& one) { return {&one, 1}; }

TEST(Stream, BufferedBytesWaitUntilFlushedAndWriteNowGoesAtOnce) {
  Pipe pipe;
  utils::DescriptorSink sink(pipe.write);
  Stream out(sink, Stream::Mode::buffered, 64);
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
  utils::DescriptorSink sink(pipe.write);
  Stream out(sink, Stream::Mode::writeThrough, 64);
  out.Write(texts("now"));
  EXPECT_EQ(pipe.drain(), "now");
}

TEST(Print, StandardOutputIsWrittenOutBeforeStandardError) {
  // As with 2>&1: both streams on one pipe.
  Pipe pipe;
  utils::DescriptorSink sink(pipe.write);
  Stream out(sink, Stream::Mode::buffered, 1024);
  Stream err(sink, Stream::Mode::writeThrough, 0);
  const utils::ScopedStreams scoped(out, err);
  utils::Print("printed\n");
  utils::PrintErr("warning\n");
  EXPECT_EQ(pipe.drain(), "printed\nwarning\n");
}

TEST(Print, GoesToTheScopedStreams) {
  std::string text;
  utils::TextSink sink(text);
  Stream out(sink, Stream::Mode::writeThrough, 64);
  {
    const utils::ScopedStreams scoped(out, out);
    utils::Println("a", 1, "b");
    utils::PrintErr("err\n");
  }
  EXPECT_EQ(text, "a 1 b\nerr\n");
  EXPECT_NE(&utils::Stdout(), &out);
}

// A sink that keeps what it is given, for the tests of a closed one.
class KeptSink final : public utils::Sink {
 public:
  int Write(std::string_view bytes, std::size_t& sent) override {
    if (Closed()) return utils::kClosed;
    kept.append(bytes.substr(sent));
    sent = bytes.size();
    return 0;
  }
  std::string kept;
};

std::vector<int> gFailures;

TEST(ClosedSink, RefusesEveryLaterWriteAndTheStreamKeepsWhatItHeld) {
  KeptSink sink;
  gFailures.clear();
  Stream out(sink, Stream::Mode::buffered, 1024,
             {.onFailure = [](int error) { gFailures.push_back(error); }});
  out.Write(texts("held\n"));
  sink.Close();
  // Each writer is told, also on the buffer's quick path, and nothing more is held.
  out.Write(texts("after\n"));
  out.WriteNow(texts("after, at once\n"));
  out.Flush();
  EXPECT_EQ(gFailures, (std::vector<int>{utils::kClosed, utils::kClosed, utils::kClosed}));
  EXPECT_EQ(sink.kept, "");
  std::optional<Stream::Owner> owner = out.TryOwn();
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->Held(), "held\n");
}

TEST(ClosedSink, AnOwnerFromBeforeTheCloseStillHoldsWhatItIsGiven) {
  // What it is given was printed before the close: it waits for whoever writes out
  // what the stream holds.
  KeptSink sink;
  Stream out(sink, Stream::Mode::buffered, 1024, {.onFailure = [](int) {}});
  {
    Stream::Owner before = out.Own();
    sink.Close();
    EXPECT_EQ(before.Write(texts("held\n")), 0);
    EXPECT_EQ(before.Flush(), utils::kClosed);
  }
  out.Write(texts("after\n"));
  std::optional<Stream::Owner> owner = out.TryOwn();
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->Held(), "held\n");
  EXPECT_EQ(sink.kept, "");
}

TEST(ClosedSink, WhatIsDoneWithALineIsNotDone) {
  // As the runner publishing the running check with its start line.
  KeptSink sink;
  Stream out(sink, Stream::Mode::buffered, 1024, {.onFailure = [](int) {}});
  bool published = false;
  out.WriteNow(texts("=== RUN   A\n"), [&] { published = true; });
  EXPECT_TRUE(published);
  sink.Close();
  published = false;
  out.WriteNow(texts("=== RUN   B\n"), [&] { published = true; });
  EXPECT_FALSE(published) << "published with a line that was refused";
  EXPECT_EQ(sink.kept, "=== RUN   A\n");
}

TEST(Stream, AWriterWaitsAsleepForAnOwner) {
  KeptSink sink;
  Stream out(sink, Stream::Mode::buffered, 1024);
  std::optional<Stream::Owner> owner = out.TryOwn();
  ASSERT_TRUE(owner);
  EXPECT_FALSE(out.TryOwn());
  std::atomic<bool> wrote{false};
  std::thread writer([&] {
    out.WriteNow(texts("later\n"));
    wrote = true;
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(wrote);
  owner.reset();
  writer.join();
  EXPECT_EQ(sink.kept, "later\n");
}

TEST(Stream, LeavesTheFlagsOfTheDescriptorItSharesAsTheyWere) {
  Pipe pipe;
  const int before = ::fcntl(pipe.write, F_GETFL);
  {
    utils::DescriptorSink sink(pipe.write);
    Stream out(sink, Stream::Mode::buffered, 1024);
    out.WriteNow(texts("x"));
  }
  EXPECT_EQ(::fcntl(pipe.write, F_GETFL), before);
  EXPECT_EQ(before & O_NONBLOCK, 0);
}

TEST(DescriptorSink, WaitsOnANonBlockingDescriptorThroughSignals) {
  Pipe pipe;
  utils::DescriptorSink sink(pipe.write);
  testing_support::ExpectEveryByteThroughSignals(sink, pipe);
}

int gFailure = 0;

TEST(Stream, FailureIsToldOnceAndLaterWritesAreDropped) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  gFailure = 0;
  {
    utils::DescriptorSink sink(full);
    Stream out(sink, Stream::Mode::writeThrough, 16,
               {.onFailure = [](int error) { gFailure = error; }});
    out.Write(texts("x"));
    EXPECT_EQ(gFailure, ENOSPC);
    gFailure = 0;
    out.Write(texts("y"));
    EXPECT_EQ(gFailure, 0);
  }
  ::close(full);
}

// --- descriptors closed at the start ---

struct Held {
  int fd;
  int error;  // of a write to 1 or 2, or a read from 0
};

TEST(HoldStandardDescriptors, AClosedOneStaysFailingAndNothingTakesItsNumber) {
  for (const Held c :
       {Held{STDIN_FILENO, EBADF}, Held{STDOUT_FILENO, EBADF}, Held{STDERR_FILENO, EBADF}}) {
    SCOPED_TRACE("descriptor " + std::to_string(c.fd));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(c.fd);
      utils::HoldStandardDescriptors();
      char byte = 'x';
      const ssize_t n = c.fd == STDIN_FILENO ? ::read(c.fd, &byte, 1) : ::write(c.fd, &byte, 1);
      const int error = n < 0 ? errno : 0;
      // A descriptor opened now takes a number above the three.
      const int next = ::dup(STDIN_FILENO == c.fd ? STDOUT_FILENO : STDIN_FILENO);
      ::_exit(error == c.error && next > STDERR_FILENO ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

TEST(HoldStandardDescriptors, LeavesOpenOnesAsTheyAre) {
  const int before = ::fcntl(STDOUT_FILENO, F_GETFL);
  utils::HoldStandardDescriptors();
  EXPECT_EQ(::fcntl(STDOUT_FILENO, F_GETFL), before);
}

}  // namespace
