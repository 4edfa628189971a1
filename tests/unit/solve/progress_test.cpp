// The progress of long work on standard error: the line each report writes over,
// written where the descriptor is a terminal and nowhere otherwise, on a clock of the
// test's own.
#include "solve/progress.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "pipe.hpp"

namespace {

TEST(ProgressLine, ShowsAShareOrACountAndErasesTheRest) {
  const struct {
    workers::Done done;
    std::string line;
  } cases[] = {
      {{.units = 30, .total = 120, .finished = false}, "\rday16-solve: part 2: 25%\x1b[K"},
      {{.units = 120, .total = 120, .finished = false}, "\rday16-solve: part 2: 100%\x1b[K"},
      {{.units = 12345678, .total = 0, .finished = false},
       "\rday16-solve: part 2: 12345678 lines\x1b[K"},
      {{.units = 5, .total = 0, .finished = true}, "\r\x1b[K"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(solve::ProgressLine("day16-solve: part 2", "lines", c.done), c.line);
  }
}

// Reports due at every count.
workers::Progress::Timing everyCount() {
  return {
      .delay = {}, .interval = {}, .now = [] { return workers::Progress::Clock::time_point{}; }};
}

// What the terminal's other end has been given.
std::string readAll(int fd) {
  std::string got;
  char buffer[256];
  for (ssize_t n = 0; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

TEST(TerminalProgress, WritesOnATerminalAndClearsItsLine) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  {
    solve::TerminalProgress progress("day22-solve", "lines", terminal, everyCount());
    ASSERT_NE(progress.Get(), nullptr);
    progress.Get()->Advance(16);
  }
  ::close(terminal);
  // The terminal turns each "\n" it is given into "\r\n"; no report has one.
  EXPECT_EQ(readAll(master), "\rday22-solve: 16 lines\x1b[K\r\x1b[K");
  ::close(master);
}

TEST(TerminalProgress, WritesNothingElsewhere) {
  const testing_support::Pipe pipe;
  {
    solve::TerminalProgress progress("day22-solve", "lines", pipe.write, everyCount());
    EXPECT_EQ(progress.Get(), nullptr);
  }
  EXPECT_EQ(pipe.drain(), "");
}

}  // namespace
