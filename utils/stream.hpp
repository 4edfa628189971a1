// An output stream with one owner at a time: a descriptor or a text, a buffer, and a
// freeze for the end of the process.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace utils {

using Deadline = std::chrono::steady_clock::time_point;

class Stream {
 public:
  enum class Mode {
    buffered,      // bytes wait until the buffer fills or is flushed
    writeThrough,  // every write reaches the destination before it returns
  };
  // Told, with the stream no longer owned, the errno of a write that failed. After a
  // failure the stream drops what it is given, so reporting the failure cannot fail.
  using FailureHandler = void (*)(int error);

  // A stream to descriptor `fd`, with a buffer of `capacity` bytes.
  Stream(int fd, Mode mode, std::size_t capacity, FailureHandler onFailure);
  // The stream that suits standard output: write-through on a terminal, otherwise
  // buffered.
  static Stream ForStdout(FailureHandler onFailure);
  // A stream whose bytes are appended to `sink`, for tests and benchmarks.
  explicit Stream(std::string& sink, Mode mode = Mode::writeThrough,
                  std::size_t capacity = 64 * 1024);
  // A stream that drops everything it is given, for output that nobody reads.
  static Stream Discarding();
  // Flushes what is left, unless the stream is frozen.
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  class Owner;

  // Waits until the stream is free and owns it.
  Owner Own();

  // Appends `texts` as one write: in buffered mode they may wait in the buffer.
  void Write(std::span<const std::string_view> texts);
  // Writes out what the buffer holds and then `texts`.
  void WriteNow(std::span<const std::string_view> texts);
  // The same, with `whileOwned()` called first while the stream is owned, so that to
  // anyone who owns the stream what it does and the write are one step; neither
  // happens when the stream was frozen before it could be owned.
  template <typename F>
  void WriteNow(std::span<const std::string_view> texts, F&& whileOwned);
  void Flush();

  // For an end of the process that has begun: from now on the stream drops what it
  // is given by any owner but the one returned here (an owner that took it before
  // finishes what it was given). Once the stream is free, but not after `deadline`,
  // owns it to write what it holds.
  std::optional<Owner> FreezeAndOwnUntil(Deadline deadline);
  bool Frozen() const { return frozen_.load(std::memory_order_acquire); }
  // Whether the stream drops everything it is given, so that a writer may skip
  // making what it would write.
  bool Discards() const { return discards_; }

  // The descriptor, or -1 for a text sink or a stream that discards.
  int Descriptor() const;
  // The bytes that have reached the destination so far; read while nobody writes.
  std::uint64_t Written() const { return written_; }

 private:
  struct Sink {
    std::variant<int, std::string*> target;
    bool regularFile = false;
  };

  struct DiscardAll {};
  explicit Stream(DiscardAll);

  bool tryLock() noexcept { return !locked_.test_and_set(std::memory_order_acquire); }
  void unlock() noexcept { locked_.clear(std::memory_order_release); }
  // Write's common case, taken in place: whether `texts` went into the buffer.
  bool appendInPlace(std::span<const std::string_view> texts) noexcept;
  void writeOwned(std::span<const std::string_view> texts);
  void fail(int error) const;

  Sink sink_;
  Mode mode_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::uint64_t written_ = 0;
  bool broken_ = false;
  FailureHandler onFailure_;
  std::atomic_flag locked_;
  std::atomic<bool> frozen_{false};
  const bool discards_ = false;
};

// Sole use of a stream while it lives. Each call returns 0 or the errno of a write
// that failed; the forms with a deadline give up, with ETIMEDOUT, when a write
// cannot go through by then, which only an end of the process wants.
class Stream::Owner {
 public:
  Owner(Owner&& other) noexcept
      : stream_(std::exchange(other.stream_, nullptr)), live_(other.live_) {}
  Owner& operator=(Owner&&) = delete;
  ~Owner() {
    if (stream_ != nullptr) stream_->unlock();
  }

  int Write(std::span<const std::string_view> texts);
  int WriteNow(std::span<const std::string_view> texts);
  int Flush();
  int WriteNowUntil(std::span<const std::string_view> texts, Deadline deadline);

 private:
  friend class Stream;
  // An owner that took the stream before it was frozen writes what it is given: that
  // was printed before the freeze. One that took it after writes only if it is the
  // end's own.
  Owner(Stream& stream, bool final) : stream_(&stream), live_(final || !stream.Frozen()) {}
  bool dropping() const { return stream_->broken_ || !live_; }
  int append(std::string_view text, std::optional<Deadline> deadline);
  int flush(std::optional<Deadline> deadline);
  int send(std::string_view bytes, std::optional<Deadline> deadline);

  Stream* stream_;
  bool live_ = true;
};

// A trace writes a short text or two many times a step, so the case of a free,
// buffered stream with room for them is taken here, without a call.
inline bool Stream::appendInPlace(std::span<const std::string_view> texts) noexcept {
  if (mode_ != Mode::buffered || !tryLock()) return false;
  std::size_t total = 0;
  for (const std::string_view text : texts) total += text.size();
  // As the owner's writes would: each text under the buffer's size, and no flush.
  const bool fits = !broken_ && !Frozen() && total < capacity_ - size_;
  if (fits) {
    for (const std::string_view text : texts) {
      if (text.empty()) continue;  // which may point nowhere at all
      std::memcpy(buffer_.get() + size_, text.data(), text.size());
      size_ += text.size();
    }
  }
  unlock();
  return fits;
}

inline void Stream::Write(std::span<const std::string_view> texts) {
  if (!appendInPlace(texts)) writeOwned(texts);
}

template <typename F>
void Stream::WriteNow(std::span<const std::string_view> texts, F&& whileOwned) {
  int error = 0;
  {
    Owner owner = Own();
    if (!owner.dropping()) whileOwned();
    error = owner.WriteNow(texts);
  }
  if (error != 0) fail(error);
}

// The stream of standard output that a process starts with: write-through on a
// terminal, otherwise buffered. A reader that went away ends the process by SIGPIPE,
// as a broken pipe ends a program; any other failed write is a stop.
Stream& ProcessStdout();
// The stop for a write to standard output that failed with `error`.
[[noreturn]] void PanicWriteError(int error);

// Standard error: written through, and a failed write is ignored.
Stream& ProcessStderr();

namespace detail {
// The streams that a ScopedStreams names, or none.
inline std::atomic<Stream*> scopedOut{nullptr};
inline std::atomic<Stream*> scopedErr{nullptr};
}  // namespace detail

// The streams that Print and PrintErr use: the process's own, or those that a
// ScopedStreams names while it lives.
inline Stream& Stdout() {
  Stream* out = detail::scopedOut.load(std::memory_order_acquire);
  return out != nullptr ? *out : ProcessStdout();
}
inline Stream& Stderr() {
  Stream* err = detail::scopedErr.load(std::memory_order_acquire);
  return err != nullptr ? *err : ProcessStderr();
}

// Sends Print and PrintErr to `out` and `err` (which may be the same stream) while it
// lives. Made and ended while no other thread prints.
class ScopedStreams {
 public:
  ScopedStreams(Stream& out, Stream& err);
  ~ScopedStreams();
  ScopedStreams(const ScopedStreams&) = delete;
  ScopedStreams& operator=(const ScopedStreams&) = delete;

 private:
  Stream* previousOut_;
  Stream* previousErr_;
};

}  // namespace utils
