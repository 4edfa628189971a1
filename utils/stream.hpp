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

// What a stream's maker decides for two events that a writer cannot handle.
struct StreamHandlers {
  // Told, with the stream no longer owned, the errno of a write that failed. After a
  // failure the stream drops what it is given, so reporting it cannot fail.
  void (*onFailure)(int error) = nullptr;
  // Where a writer goes, for good, that meets the stream frozen; without it such a
  // writer drops what it was given and returns.
  void (*park)() = nullptr;
};

class Stream {
 public:
  enum class Mode {
    buffered,      // bytes wait until the buffer fills or is flushed
    writeThrough,  // every write reaches the destination before it returns
  };
  using Handlers = StreamHandlers;

  // A stream to descriptor `fd`, with a buffer of `capacity` bytes. Writes into a
  // pipe, terminal, device or socket go through a non-blocking description of its
  // own, so that a write waits in poll(), where a freeze or a deadline reaches it.
  Stream(int fd, Mode mode, std::size_t capacity, Handlers handlers = {});
  // The stream that suits standard output: write-through on a terminal, otherwise
  // buffered, sized for what standard output is.
  static Stream ForStdout(Handlers handlers);
  // A stream whose bytes are appended to `sink`, for tests and benchmarks.
  explicit Stream(std::string& sink, Mode mode = Mode::writeThrough,
                  std::size_t capacity = std::size_t{64} * 1024);
  // A stream that drops everything it is given, for output that nobody reads.
  static Stream Discarding();
  // Flushes what is left, unless the stream is frozen.
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  class Owner;

  // Waits until the stream is free and owns it.
  [[nodiscard]] Owner Own();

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

  // For an end of the process that has begun: from now on a writer other than the
  // owner that OwnFrozenUntil gives goes no further (see Handlers::park); one that
  // owned the stream before keeps what it gave in the buffer. Wakes writers that wait
  // for room, so that they see it.
  void Freeze();
  // Once the frozen stream is free, but not after `deadline`, owns it to write what it
  // holds.
  [[nodiscard]] std::optional<Owner> OwnFrozenUntil(Deadline deadline);
  // Both in turn.
  [[nodiscard]] std::optional<Owner> FreezeAndOwnUntil(Deadline deadline);
  bool Frozen() const { return frozen_.load(); }
  // Whether the stream drops everything it is given, so that a writer may skip
  // making what it would write.
  bool Discards() const { return sink_.discards; }

  // The descriptor, or -1 for a text sink or a stream that discards.
  int Descriptor() const;
  // The bytes that have reached the destination so far; read while nobody writes.
  std::uint64_t Written() const { return written_; }

 private:
  // Where the bytes go: a descriptor (through `writeFd`, its non-blocking description
  // where it has one, and waited on with `wakeFd` beside it), or a text.
  struct Sink {
    std::string* text = nullptr;
    int fd = -1;
    int writeFd = -1;          // `fd` itself, or a description of this stream's own
    bool ownWriteFd = false;   // `writeFd` is this stream's, to close
    bool socket = false;       // written with send(), which takes a non-blocking flag
    bool nonBlocking = false;  // a write through `writeFd` never blocks
    bool regularFile = false;  // a write never waits for a reader
    int wakeFd = -1;           // readable once the stream is frozen
    bool discards = false;     // nothing is written anywhere
  };

  Stream(Sink sink, Mode mode, std::size_t capacity, Handlers handlers);
  static Sink descriptorSink(int fd);

  bool tryLock() noexcept { return !locked_.test_and_set(); }
  void unlock() noexcept { locked_.clear(std::memory_order_release); }
  // Write's common case, taken in place: whether `texts` went into the buffer.
  bool appendInPlace(std::span<const std::string_view> texts) noexcept;
  void writeOwned(std::span<const std::string_view> texts);
  void fail(int error) const;

  Sink sink_;
  Mode mode_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;  // the buffer's bytes from `begin_` to `size_` are unwritten
  std::size_t size_ = 0;
  std::uint64_t written_ = 0;
  bool broken_ = false;
  Handlers handlers_;
  // Taking the lock and the freeze are sequentially consistent, so that an owner
  // that takes the lock after a freezer's attempt at it sees the freeze: the two
  // attempts are in the lock's order of changes, which the single order of such
  // operations follows. Letting go of it needs only to release what the owner wrote.
  std::atomic_flag locked_;
  std::atomic<bool> frozen_{false};
};

// Sole use of a stream while it lives. Each call returns 0 or the errno of a write
// that failed; the forms with a deadline give up, with ETIMEDOUT, when a write
// cannot go through by then, which only an end of the process wants.
class Stream::Owner {
 public:
  Owner(Owner&& other) noexcept
      : stream_(std::exchange(other.stream_, nullptr)), live_(other.live_), final_(other.final_) {}
  Owner& operator=(Owner&&) = delete;
  ~Owner() {
    if (stream_ != nullptr) stream_->unlock();
  }

  [[nodiscard]] int Write(std::span<const std::string_view> texts);
  [[nodiscard]] int WriteNow(std::span<const std::string_view> texts);
  [[nodiscard]] int Flush();
  [[nodiscard]] int WriteNowUntil(std::span<const std::string_view> texts, Deadline deadline);

 private:
  friend class Stream;
  // An owner that took the stream before it was frozen writes what it is given: that
  // was printed before the freeze. One that took it after writes only if it is the
  // end's own.
  Owner(Stream& stream, bool final)
      : stream_(&stream), live_(final || !stream.Frozen()), final_(final) {}
  // Whether what this owner is given goes nowhere: the stream failed, or was frozen
  // before this owner took it.
  bool dropping() const { return stream_->broken_ || !live_; }
  // For a writer that meets the freeze: parks it for good where the stream says so;
  // otherwise from now on it drops what it is given.
  void stopAtFreeze();
  int append(std::string_view text, std::optional<Deadline> deadline);
  int flush(std::optional<Deadline> deadline);
  // Writes out the bytes of `bytes` from `sent` on, counting in `sent` what went as it
  // goes; 0 also when a freeze stopped it.
  int send(std::string_view bytes, std::optional<Deadline> deadline, std::size_t& sent);

  Stream* stream_;
  bool live_ = true;
  bool final_ = false;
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

// A description of the pipe or terminal that `fd` writes to, of the caller's own and
// non-blocking, so that being non-blocking is not the affair of whoever shares `fd`
// (a terminal, a shell): a descriptor to close, or -1.
int OpenNonBlocking(int fd);

// The stream of standard output that a process starts with: write-through on a
// terminal, otherwise buffered; a failed write is a stop.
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
