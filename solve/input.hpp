// Internal to solve: a solve program's input, from a file or standard input, as the
// solvers take it: a leading byte order mark skipped, every "\r\n" read as "\n", and
// the "\n" that ends the last line not a line of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solve/files.hpp"
#include "utils/result.hpp"

namespace solve {

// The input's lines, one at a time, read as far as they are taken: what is held is a
// read's worth and the line that runs across reads. The empty input has one line, an
// empty one.
class InputLines {
 public:
  // Opens `file`, or takes standard input for "-"; the error is the system's reason,
  // such as "No such file or directory".
  [[nodiscard]] std::optional<utils::Error> Open(const std::string& file);

  // The next line, without its "\n", valid until the next call; none after the last.
  // The error is the system's reason where a read fails.
  [[nodiscard]] utils::Result<std::optional<std::string_view>> Next();

  // The number of the line that Next gave last, from 1.
  std::int64_t Number() const { return number_; }

 private:
  std::string_view taken(std::string_view piece, bool ended);
  [[nodiscard]] std::optional<utils::Error> readMore();

  Descriptor opened_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;  // what the buffer holds that no line has taken
  std::string pending_;              // the start of a line that runs across reads
  bool pendingTaken_ = false;        // pending_ is the line given last
  bool atEnd_ = false;
  std::int64_t number_ = 0;
};

// All of `file`, or of standard input for "-", as InputLines reads it: its lines
// joined by "\n".
[[nodiscard]] utils::Result<std::string> ReadInput(const std::string& file);

}  // namespace solve
