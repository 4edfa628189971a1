/*
 * Moves texts through a buffer to a sink, under one owner at a time. A Stream call takes an Owner,
 * which appends to the buffer, flushes when a text does not fit or the mode asks for it, and hands
 * bytes to the sink in `send`. Errors travel back as return values, and the Stream reports them
 * through its handler only after the owner is gone.
 */
#include "utils/stream.hpp"

#include <chrono>
#include <thread>

namespace utils {

int TextSink::Write(std::string_view bytes, std::size_t& sent) {
  if (Closed()) return kClosed;
  text_.append(bytes.substr(sent));
  sent = bytes.size();
  return 0;
}

Stream::Stream(Sink* sink, Mode mode, std::size_t capacity, Handlers handlers)
    : sink_(sink),
      mode_(mode),
      capacity_(capacity),
      buffer_(capacity > 0 ? std::make_unique_for_overwrite<char[]>(capacity) : nullptr),
      handlers_(handlers) {}

Stream::Stream(Sink& sink, Mode mode, std::size_t capacity, Handlers handlers)
    : Stream(&sink, mode, capacity, handlers) {}

Stream Stream::Discarding() { return Stream(nullptr, Mode::buffered, 0, {}); }

Stream::~Stream() {
  if (sink_ == nullptr || sink_->Closed()) return;
  if (const int error = Own().Flush(); error != 0) fail(error);
}

Stream::Owner Stream::Own() {
  using namespace std::chrono_literals;
  for (int tries = 0; !tryLock(); ++tries) {
    // What a closed sink would be given is refused, whoever holds the stream.
    if (sink_ != nullptr && sink_->Closed()) return Owner(*this, false);
    // The first 100 waits ask for 20 microseconds each, so a short hold is noticed soon; later
    // ones ask for 1 millisecond, to cost little during a long one.
    std::this_thread::sleep_for(tries < 100 ? 20us : 1ms);
  }
  return Owner(*this, true);
}

std::optional<Stream::Owner> Stream::TryOwn() {
  if (!tryLock()) return std::nullopt;
  return Owner(*this, true);
}

void Stream::writeOwned(std::span<const std::string_view> texts) {
  int error = 0;
  {
    // The inner scope lets go of the stream before `fail`: a handler that wrote to this same
    // stream would otherwise wait for its own caller.
    Owner owner = Own();
    error = owner.Write(texts);
  }
  if (error != 0) fail(error);
}

void Stream::WriteNow(std::span<const std::string_view> texts) {
  int error = 0;
  {
    Owner owner = Own();
    error = owner.WriteNow(texts);
  }
  if (error != 0) fail(error);
}

void Stream::Flush() {
  int error = 0;
  {
    Owner owner = Own();
    error = owner.Flush();
  }
  if (error != 0) fail(error);
}

void Stream::fail(int error) const {
  if (handlers_.onFailure != nullptr) handlers_.onFailure(error);
}

int Stream::Owner::Write(std::span<const std::string_view> texts) {
  for (const std::string_view text : texts) {
    if (const int error = append(text); error != 0) return error;
  }
  return stream_->mode_ == Mode::writeThrough ? flush() : 0;
}

int Stream::Owner::WriteNow(std::span<const std::string_view> texts) {
  for (const std::string_view text : texts) {
    if (const int error = append(text); error != 0) return error;
  }
  return flush();
}

int Stream::Owner::Flush() { return flush(); }

int Stream::Owner::append(std::string_view text) {
  if (!live_) return kClosed;
  Stream& s = *stream_;
  if (s.broken_ || s.sink_ == nullptr) return 0;
  // An empty text may point nowhere at all, so it is not copied.
  if (text.empty()) return 0;
  // With a capacity of 8 and 5 bytes in the buffer, a text of 4 has the 5 written out first and is
  // then copied; one of 8 or more follows them straight to the sink, which keeps the order. A
  // capacity of 0 sends each text straight on.
  if (s.size_ + text.size() > s.capacity_) {
    if (const int error = flush(); error != 0) return error;
    if (s.broken_) return 0;
  }
  if (text.size() >= s.capacity_) {
    std::size_t sent = 0;
    return send(text, sent);
  }
  std::memcpy(s.buffer_.get() + s.size_, text.data(), text.size());
  s.size_ += text.size();
  return 0;
}

int Stream::Owner::flush() {
  if (!live_) return kClosed;
  Stream& s = *stream_;
  if (s.broken_ || s.sink_ == nullptr) return 0;
  // What a closed sink refused stays, from `begin_` on, for whoever writes it out.
  const int error = send({s.buffer_.get(), s.size_}, s.begin_);
  if (s.begin_ == s.size_ || s.broken_) s.begin_ = s.size_ = 0;
  return error;
}

int Stream::Owner::send(std::string_view bytes, std::size_t& sent) {
  Stream& s = *stream_;
  if (sent >= bytes.size()) return 0;
  const std::size_t before = sent;
  const int error = s.sink_->Write(bytes, sent);
  // Counted before the error is looked at, since a failed write may have sent part of the bytes.
  s.written_ += sent - before;
  // After a failure nothing more is written: what went out stays a prefix of what
  // was given.
  if (error != 0 && error != kClosed) s.broken_ = true;
  return error;
}

}  // namespace utils
