// Internal to solve: the files of a solve program, its input and its trace.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "utils/result.hpp"

namespace solve {

// A descriptor that this process opened, closed when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  ~Descriptor();

  int Get() const { return fd_; }
  // Closes the descriptor now; 0, or the errno of a close that failed.
  [[nodiscard]] int Close();

 private:
  int fd_ = -1;
};

// All of `file`, or of standard input for "-". The error is the system's reason,
// such as "No such file or directory".
[[nodiscard]] utils::Result<std::string> ReadInput(const std::string& file);

// `text` as the solvers read an input: every "\r\n" as "\n", and without the one
// "\n" that ends the last line, if any.
[[nodiscard]] std::string NormalizeInput(std::string text);

// `file` created for writing, or emptied when it exists; the error is the system's
// reason.
[[nodiscard]] utils::Result<Descriptor> CreateFile(const std::string& file);

}  // namespace solve
