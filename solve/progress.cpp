/*
 * Shows running work on one terminal line, rewritten in place. The constructor makes a reporter
 * only when the descriptor is a terminal; its callback formats unfinished reports with
 * ProgressLine and writes them straight to the descriptor. The destructor finishes the reporter
 * while the strings it reads still exist.
 */
#include "solve/progress.hpp"

#include <unistd.h>

#include <cerrno>

namespace solve {
namespace {

constexpr std::string_view kEraseLine = "\x1b[K";

}  // namespace

std::string ProgressLine(std::string_view what, std::string_view unit, const workers::Done& done) {
  std::string line = "\r";
  if (!done.finished) {
    line += what;
    line += ": ";
    // Rounded down: 2 of 3 units gives 200 / 3 = 66%; a total of 0 shows the count instead.
    line += done.total > 0 ? std::to_string(done.units * 100 / done.total) + "%"
                           : std::to_string(done.units) + " " + std::string(unit);
  }
  // Erases what a longer earlier line left behind.
  return line += kEraseLine;
}

TerminalProgress::TerminalProgress(std::string what, std::string unit, int fd)
    : TerminalProgress(std::move(what), std::move(unit), fd,
                       {.delay = workers::Progress::kDelay,
                        .interval = workers::Progress::kInterval,
                        .now = workers::Progress::Clock::now}) {}

TerminalProgress::TerminalProgress(std::string what, std::string unit, int fd,
                                   workers::Progress::Timing timing)
    : what_(std::move(what)), unit_(std::move(unit)), fd_(fd) {
  if (::isatty(fd_) == 1) {
    // The callback keeps `this`, so the object must stay in place; its copying is deleted.
    progress_.emplace([this](const workers::Done& done) { write(done); }, std::move(timing));
  }
}

TerminalProgress::~TerminalProgress() {
  if (progress_) progress_->Finish();
}

// On the terminal as it is: a report that it does not take is left out. The last,
// made as the work ends, perhaps by a stop, allocates nothing.
void TerminalProgress::write(const workers::Done& done) const {
  constexpr std::string_view kCleared = "\r\x1b[K";
  const std::string line = done.finished ? std::string() : ProgressLine(what_, unit_, done);
  const std::string_view text = done.finished ? kCleared : std::string_view(line);
  // A short write resumes after the bytes sent; an interrupted one is retried.
  for (std::size_t sent = 0; sent < text.size();) {
    const ssize_t n = ::write(fd_, text.data() + sent, text.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      return;
    }
  }
}

}  // namespace solve
