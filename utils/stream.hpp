// A buffered output stream over a sink, with one writer at a time.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace utils {

// The error of a write that a closed sink refused.
inline constexpr int kClosed = ECANCELED;

// Where a stream's bytes go. Whoever made a sink may close it: from then on it takes
// no more bytes, and a write to it fails with kClosed.
class Sink {
 public:
  virtual ~Sink() = default;
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  // Writes `bytes` from `sent` on, adding to `sent` what went: 0 once all of them
  // went, or the errno of what stopped it (kClosed once the sink is closed).
  virtual int Write(std::string_view bytes, std::size_t& sent) = 0;

  void Close() noexcept { closed_.store(true); }
  bool Closed() const noexcept { return closed_.load(); }

 protected:
  constexpr Sink() = default;

 private:
  std::atomic<bool> closed_{false};
};

// The bytes appended to a text, for tests and benchmarks.
class TextSink final : public Sink {
 public:
  explicit TextSink(std::string& text) : text_(text) {}
  int Write(std::string_view bytes, std::size_t& sent) override;

 private:
  std::string& text_;
};

// What a stream's maker does with a write that failed, told once the stream is no
// longer owned: kClosed for each write that a closed sink refused, whose bytes the
// stream keeps; any other errno once, after which the stream drops what it is given,
// so that reporting the failure cannot fail again.
struct StreamHandlers {
  void (*onFailure)(int error) = nullptr;
};

class Stream {
 public:
  enum class Mode {
    buffered,      // bytes wait until the buffer fills or is flushed
    writeThrough,  // every write reaches the sink before it returns
  };
  using Handlers = StreamHandlers;

  // A stream into `sink`, which must outlive it, with a buffer of `capacity` bytes.
  // The stream never owns its sink: whoever makes the two holds both.
  Stream(Sink& sink, Mode mode, std::size_t capacity, Handlers handlers = {});
  // A stream that drops everything it is given, for output that nobody reads.
  static Stream Discarding();
  // Writes out what it holds, unless its sink is closed.
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  class Owner;

  // Waits, asleep, until the stream is free, and owns it; or, once its sink is
  // closed, gives up waiting with an owner whose every write is refused.
  [[nodiscard]] Owner Own();
  // Owns the stream if it is free now.
  [[nodiscard]] std::optional<Owner> TryOwn();

  // Appends `texts` as one write: in buffered mode they may wait in the buffer.
  void Write(std::span<const std::string_view> texts);
  // Writes out what the buffer holds and then `texts`.
  void WriteNow(std::span<const std::string_view> texts);
  // The same, with `whileOwned()` called first while the stream is owned, so that to
  // anyone who owns the stream what it does and the write are one step; neither
  // happens once the sink is closed.
  template <typename F>
  void WriteNow(std::span<const std::string_view> texts, F&& whileOwned);
  void Flush();

  // Whether the stream drops everything it is given, so that a writer may skip
  // making what it would write.
  bool Discards() const { return sink_ == nullptr; }
  // The bytes that have reached the sink so far; read while nobody writes.
  std::uint64_t Written() const { return written_; }

 private:
  Stream(Sink* sink, Mode mode, std::size_t capacity, Handlers handlers);

  // One writer at a time, by a flag rather than a mutex: the common case, a short
  // text into the buffer, must cost no more than taking and letting go of the flag,
  // the second a plain store (a trace writes hundreds of thousands of them), where a
  // mutex's release is a locked instruction and a call. A writer that finds the flag
  // taken waits asleep, in short sleeps (Own), which the rare contention between a
  // check and the runner can afford.
  bool tryLock() noexcept { return !locked_.test_and_set(); }
  void unlock() noexcept { locked_.clear(std::memory_order_release); }

  // Write's common case, taken in place: whether `texts` went into the buffer.
  bool appendInPlace(std::span<const std::string_view> texts) noexcept;
  void writeOwned(std::span<const std::string_view> texts);
  void fail(int error) const;

  Sink* sink_;  // null: the stream drops everything
  Mode mode_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;  // the buffer's bytes from `begin_` to `size_` are unwritten
  std::size_t size_ = 0;
  std::uint64_t written_ = 0;
  bool broken_ = false;  // a write failed: what the stream is given is dropped
  Handlers handlers_;
  // Taking the flag and closing the sink are sequentially consistent, so that an
  // owner that takes the flag after a closer's look at it sees the sink closed.
  std::atomic_flag locked_;
};

// Sole use of a stream while it lives. Each call returns 0 or the errno of a write
// that failed.
class Stream::Owner {
 public:
  Owner(Owner&& other) noexcept
      : stream_(other.stream_), holds_(std::exchange(other.holds_, false)), live_(other.live_) {}
  Owner& operator=(Owner&&) = delete;
  ~Owner() {
    if (holds_) stream_->unlock();
  }

  [[nodiscard]] int Write(std::span<const std::string_view> texts);
  [[nodiscard]] int WriteNow(std::span<const std::string_view> texts);
  [[nodiscard]] int Flush();

  // What the stream was given and has not written: its buffer's unwritten bytes.
  std::string_view Held() const {
    return {stream_->buffer_.get() + stream_->begin_, stream_->size_ - stream_->begin_};
  }
  // Whether what this owner is given goes nowhere.
  bool Dropping() const { return !live_ || stream_->broken_ || stream_->sink_ == nullptr; }

 private:
  friend class Stream;
  // An owner that took the stream before its sink was closed still holds what it is
  // given, which was printed before then; one that took it after, or that gave up
  // waiting for it (`holds` false), is refused.
  Owner(Stream& stream, bool holds)
      : stream_(&stream),
        holds_(holds),
        live_(holds && (stream.sink_ == nullptr || !stream.sink_->Closed())) {}

  int append(std::string_view text);
  int flush();
  // Writes out `bytes` from `sent` on; a failure other than kClosed breaks the stream.
  int send(std::string_view bytes, std::size_t& sent);

  Stream* stream_;
  bool holds_;  // the stream's flag is this owner's, to let go of
  bool live_;
};

// A trace writes a short text or two many times a step, so the case of a free,
// buffered stream with room for them is taken here, without a call.
inline bool Stream::appendInPlace(std::span<const std::string_view> texts) noexcept {
  if (mode_ != Mode::buffered || !tryLock()) return false;
  std::size_t total = 0;
  for (const std::string_view text : texts) total += text.size();
  // As the owner's writes would: each text under the buffer's size, and no flush.
  const bool fits = !broken_ && sink_ != nullptr && !sink_->Closed() && total < capacity_ - size_;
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
    if (!owner.Dropping()) whileOwned();
    error = owner.WriteNow(texts);
  }
  if (error != 0) fail(error);
}

}  // namespace utils
