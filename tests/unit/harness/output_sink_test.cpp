// The run's outputs as the end of the process uses them: the descriptor as it was
// given, a writer taken out of a write that blocks when the end closes the sink, the
// end's own writes bounded by their deadlines, and the note that a signal handler
// writes only where a write can take it.
#include "harness/run/end/output_sink.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "harness/run/end/interrupt.hpp"
#include "harness/run/end/watchdog.hpp"
#include "harness/run/lines/texts.hpp"
#include "pipe.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using harness::OutputSink;
using testing_support::Pipe;

class OutputSinkTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { harness::PrepareInterrupts(); }
};

// Runs `write` on a thread of its own and gives its result, or fails the test where it
// has not returned after a time that only a write that never returns takes.
template <typename Write>
int returnsWithin(Write write, std::chrono::seconds ceiling = 20s) {
  std::packaged_task<int()> task(std::move(write));
  std::future<int> result = task.get_future();
  std::thread thread(std::move(task));
  if (result.wait_for(ceiling) != std::future_status::ready) {
    ADD_FAILURE() << "the write never returned";
    thread.detach();
    return -1;
  }
  thread.join();
  return result.get();
}

TEST_F(OutputSinkTest, WritesTheDescriptorItWasGivenAndMeetsItsErrors) {
  // Opened for reading only, as `1</dev/null` gives it: a write fails as it would.
  const int readOnly = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  OutputSink sink(readOnly);
  std::size_t sent = 0;
  EXPECT_EQ(sink.Write("x", sent), EBADF);
  EXPECT_EQ(sent, 0u);
  // Every later write, the end's own too, meets the same failure at once.
  EXPECT_EQ(sink.Write("y", sent), EBADF);
  const std::string_view line[] = {"report\n"};
  EXPECT_EQ(sink.WriteUntil(line, Clock::now() + 1s), EBADF);
  ::close(readOnly);
}

TEST_F(OutputSinkTest, AWriterInABlockedWriteStopsWhenTheEndClosesTheSink) {
  Pipe pipe;
  pipe.fill();
  OutputSink sink(pipe.write);
  std::size_t sent = 0;
  std::future<int> result =
      std::async(std::launch::async, [&] { return sink.Write(std::string(100'000, 'x'), sent); });
  // Once the writer has named itself, it is in its write or on its way into it.
  while (!sink.InterruptWriter()) std::this_thread::sleep_for(1ms);
  sink.Close();
  // The end interrupts until the writer has let go, as it does while it waits.
  for (const auto ceiling = Clock::now() + 20s;
       result.wait_for(1ms) != std::future_status::ready && Clock::now() < ceiling;) {
    (void)sink.InterruptWriter();
  }
  ASSERT_EQ(result.wait_for(0s), std::future_status::ready) << "the writer never let go";
  EXPECT_EQ(result.get(), utils::kClosed);
  EXPECT_EQ(sent, 0u);
  EXPECT_FALSE(sink.InterruptWriter()) << "a writer named after it let go";
  // The end's own writes still go, once there is room.
  pipe.drain();
  const std::string_view report[] = {"report\n"};
  EXPECT_EQ(sink.WriteUntil(report, Clock::now() + 10s), 0);
  EXPECT_EQ(pipe.drain(), "report\n");
}

TEST_F(OutputSinkTest, TheEndsWriteOnAFullPipeGivesUpAtItsDeadline) {
  Pipe pipe;
  pipe.fill();
  OutputSink sink(pipe.write);
  const std::string_view stuck[] = {"stuck"};
  EXPECT_EQ(returnsWithin([&] { return sink.WriteUntil(stuck, Clock::now() + 50ms); }), ETIMEDOUT);
  // A deadline already past gives up before it writes at all.
  pipe.drainSome(4096);
  EXPECT_EQ(returnsWithin([&] { return sink.WriteUntil(stuck, Clock::now() - 1s); }), ETIMEDOUT);
  EXPECT_EQ(pipe.drain().find("stuck"), std::string::npos);
}

TEST_F(OutputSinkTest, TheEndsWriteIsCutAtItsDeadlineWhereAnotherWriterTakesTheRoom) {
  // Room for a little, which another writer fills again: the end's write blocks
  // inside the write itself, which the deadline's interrupt ends.
  Pipe pipe;
  pipe.fill();
  pipe.drainSome(4096);
  OutputSink sink(pipe.write);
  const std::string big(1 << 20, 'e');
  const std::string_view text[] = {big};
  EXPECT_EQ(returnsWithin([&] { return sink.WriteUntil(text, Clock::now() + 50ms); }), ETIMEDOUT);
}

TEST_F(OutputSinkTest, KnowsWhetherItsLastByteEndedALine) {
  Pipe pipe;
  OutputSink sink(pipe.write);
  EXPECT_TRUE(sink.AtLineStart());
  std::size_t sent = 0;
  EXPECT_EQ(sink.Write("part", sent), 0);
  EXPECT_FALSE(sink.AtLineStart());
  const std::string_view rest[] = {" of a line\n"};
  EXPECT_EQ(sink.WriteUntil(rest, Clock::now() + 1s), 0);
  EXPECT_TRUE(sink.AtLineStart());
}

TEST_F(OutputSinkTest, AWriterWaitingOnANonBlockingDescriptorKeepsEveryByteThroughSignals) {
  Pipe pipe;
  OutputSink sink(pipe.write);
  testing_support::ExpectEveryByteThroughSignals(sink, pipe);
}

TEST_F(OutputSinkTest, ANoteGoesOnlyWhereAWriteCanTakeItNow) {
  Pipe pipe;
  harness::WriteNote(pipe.write, "note\n");
  EXPECT_EQ(pipe.drain(), "note\n");
  pipe.fill();
  EXPECT_EQ(returnsWithin([&] {
              harness::WriteNote(pipe.write, "lost\n");
              return 0;
            }),
            0);
}

TEST_F(OutputSinkTest, TheRunsWritesGiveUpAtTheTimeSet) {
  Pipe pipe;
  OutputSink sink(pipe.write);
  std::size_t sent = 0;
  sink.GiveUpAt(Clock::now() - 1ms);
  EXPECT_EQ(sink.Write("late\n", sent), ETIMEDOUT);
  EXPECT_EQ(sent, 0u);
  EXPECT_EQ(pipe.drain(), "");
}

TEST_F(OutputSinkTest, ARunsWriteThatBlocksGivesUpWhereItsThreadIsInterruptedAtTheTimeSet) {
  Pipe pipe;
  pipe.fill();
  OutputSink sink(pipe.write);
  const auto at = Clock::now() + 20ms;
  sink.GiveUpAt(at);
  EXPECT_EQ(returnsWithin([&] {
              const harness::InterruptFrom interrupt(at);
              std::size_t sent = 0;
              return sink.Write("blocked\n", sent);
            }),
            ETIMEDOUT);
}

TEST_F(OutputSinkTest, TheCutShortNoteIsWrittenOnceWhoeverComesFirst) {
  Pipe pipe;
  harness::NoteCutShort(pipe.write);
  harness::NoteCutShort(pipe.write);
  EXPECT_EQ(pipe.drain(), harness::kCutShort);
}

}  // namespace
