// Internal to solve: the progress of long work, on standard error where that is a
// terminal, on one line that each report writes over and the end clears.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "utils/workers/workers.hpp"

namespace solve {

// The line of a report: "\rWHAT: 42%" where the total is known, "\rWHAT: 1200 UNIT"
// where it is not, each followed by what erases the rest of the terminal's line; the
// last report erases the whole line.
std::string ProgressLine(std::string_view what, std::string_view unit, const workers::Done& done);

class TerminalProgress {
 public:
  // Reports of work named `what` ("day16-solve: part 2"), counted in `unit` where its
  // total is not known, on descriptor `fd` where it is a terminal; none otherwise.
  TerminalProgress(std::string what, std::string unit, int fd);
  // The same, with reports due as `timing` says.
  TerminalProgress(std::string what, std::string unit, int fd, workers::Progress::Timing timing);
  // Clears the line, where a report was written.
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // The progress for a solver's request: none where `fd` is no terminal.
  workers::Progress* Get() { return progress_ ? &*progress_ : nullptr; }

 private:
  void write(const workers::Done& done) const;

  std::string what_;
  std::string unit_;
  int fd_;
  std::optional<workers::Progress> progress_;
};

}  // namespace solve
