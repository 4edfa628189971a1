#include "solve/input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace solve {
namespace {

// What a read asks for: a few pages, in a buffer on the heap, since the programs run
// on small stacks.
constexpr std::size_t kReadSize = std::size_t{64} * 1024;

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

}  // namespace

std::optional<utils::Error> InputLines::Open(const std::string& file) {
  fd_ = STDIN_FILENO;
  if (file != "-") {
    opened_ = Descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (opened_.Get() < 0) return SystemError(errno);
    fd_ = opened_.Get();
  }
  buffer_.resize(kReadSize);
  return std::nullopt;
}

utils::Result<std::optional<std::string_view>> InputLines::Next() {
  if (pendingTaken_) {
    pending_.clear();
    pendingTaken_ = false;
  }
  for (;;) {
    const char* from = buffer_.data() + begin_;
    if (const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_))) {
      begin_ = static_cast<std::size_t>(newline - buffer_.data()) + 1;
      return {.value = taken({from, newline}, true), .err = std::nullopt};
    }
    if (atEnd_) {
      // What follows the last "\n" is a line where there is any, and the empty input
      // is one empty line.
      if (begin_ == end_ && pending_.empty() && number_ > 0) return {};
      const std::string_view rest(from, end_ - begin_);
      begin_ = end_;
      return {.value = taken(rest, false), .err = std::nullopt};
    }
    pending_.append(from, end_ - begin_);
    begin_ = end_ = 0;
    if (std::optional<utils::Error> failed = readMore()) return {.err = std::move(failed)};
  }
}

// The line whose end is `piece`: the bytes kept from earlier reads before it, and
// the "\r" of an "\r\n" dropped where `ended` says that a "\n" followed.
std::string_view InputLines::taken(std::string_view piece, bool ended) {
  std::string_view line = piece;
  if (!pending_.empty()) {
    pending_.append(piece);
    pendingTaken_ = true;
    line = pending_;
  }
  if (ended && line.ends_with('\r')) line.remove_suffix(1);
  if (++number_ == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  return line;
}

std::optional<utils::Error> InputLines::readMore() {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n >= 0) {
      end_ = static_cast<std::size_t>(n);
      atEnd_ = n == 0;
      return std::nullopt;
    }
    if (errno != EINTR) return SystemError(errno);
  }
}

utils::Result<std::string> ReadInput(const std::string& file) {
  InputLines lines;
  if (std::optional<utils::Error> failed = lines.Open(file)) return {.err = std::move(failed)};
  std::string text;
  for (;;) {
    utils::Result<std::optional<std::string_view>> next = lines.Next();
    if (next.err) return {.err = std::move(next.err)};
    if (!next.value) break;
    if (lines.Number() > 1) text += '\n';
    text += *next.value;
  }
  return {.value = std::move(text), .err = std::nullopt};
}

}  // namespace solve
