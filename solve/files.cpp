/*
 * Reads a whole input into memory, tidies its line ends, and creates output files. Descriptor owns
 * what is opened here and closes it on destruction, while standard input is only borrowed and
 * stays open. System failures come back as the text of errno.
 */
#include "solve/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace solve {
namespace {

utils::Error systemError(int error) { return utils::Error{std::strerror(error)}; }

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    (void)Close();
    // Taking the number leaves `other` at -1, so its destructor closes nothing.
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Descriptor::~Descriptor() { (void)Close(); }

int Descriptor::Close() {
  if (fd_ < 0) return 0;
  // The field becomes -1 even when close fails, so a later call cannot close a number that has
  // since been reused.
  const int closed = ::close(std::exchange(fd_, -1));
  return closed == 0 ? 0 : errno;
}

utils::Result<std::string> ReadInput(const std::string& file) {
  Descriptor opened;
  int fd = STDIN_FILENO;
  if (file != "-") {
    opened = Descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (opened.Get() < 0) return {.err = systemError(errno)};
    fd = opened.Get();
  }
  std::string text;
  struct stat info {};
  // The size only saves reallocations; the loop below reads to the end whatever it says.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    text.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return {.err = systemError(errno)};
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return {.value = std::move(text), .err = std::nullopt};
}

std::string NormalizeInput(std::string text) {
  // Every "\r\n" is two bytes that become one, so the text is rewritten in place
  // from the first "\r" on.
  std::size_t kept = std::min(text.find('\r'), text.size());
  for (std::size_t i = kept; i < text.size(); ++i) {
    // A "\r" with no "\n" after it stays: "a\r\nb\rc" becomes "a\nb\rc".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    text[kept++] = text[i];
  }
  text.resize(kept);
  // Just one is removed, so "a\n\n" keeps its empty last line as "a\n".
  if (text.ends_with('\n')) text.pop_back();
  return text;
}

utils::Result<Descriptor> CreateFile(const std::string& file) {
  Descriptor created(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (created.Get() < 0) return {.err = systemError(errno)};
  return {.value = std::move(created), .err = std::nullopt};
}

}  // namespace solve
