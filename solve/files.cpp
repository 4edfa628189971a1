/*
 * Creates files for writing and owns their descriptors, with -1 for none, turning the system's
 * error numbers into text for the caller.
 */
#include "solve/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace solve {

utils::Error SystemError(int error) { return utils::Error{std::strerror(error)}; }

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    (void)Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Descriptor::~Descriptor() { (void)Close(); }

int Descriptor::Close() {
  if (fd_ < 0) return 0;
  // fd_ is already -1 when close runs, so even a failed close is not repeated on a number since
  // reused.
  const int closed = ::close(std::exchange(fd_, -1));
  return closed == 0 ? 0 : errno;
}

utils::Result<Descriptor> CreateFile(const std::string& file) {
  Descriptor created(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (created.Get() < 0) return {.err = SystemError(errno)};
  return {.value = std::move(created), .err = std::nullopt};
}

}  // namespace solve
