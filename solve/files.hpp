// Internal to solve: the descriptors that a solve program opens, and its trace file.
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

// The system's reason for `error`, such as "No such file or directory".
utils::Error SystemError(int error);

// `file` created for writing, or emptied when it exists; the error is the system's
// reason.
[[nodiscard]] utils::Result<Descriptor> CreateFile(const std::string& file);

}  // namespace solve
