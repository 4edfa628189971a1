#include "harness/run/ending.hpp"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

#include "utils/end_by_signal.hpp"

namespace harness {
namespace {

// Standard output gets this long to take what it holds; standard error then gets as
// long again for the report's fixed lines, and once more for the traces.
constexpr std::chrono::milliseconds kGrace{500};

std::atomic<bool> gClaimed{false};
// The thread that claimed the run's own end, if that is the end claimed.
std::atomic<pthread_t> gReturning{};

}  // namespace

Ending::Ending() : claimed_(std::chrono::steady_clock::now()) {}

std::optional<Ending> Ending::Claim() {
  if (!gClaimed.exchange(true)) return Ending();
  pthread_t self = ::pthread_self();
  if (gReturning.compare_exchange_strong(self, pthread_t{})) return Ending();
  return std::nullopt;
}

bool Ending::ClaimReturn() {
  if (gClaimed.exchange(true)) return false;
  gReturning.store(::pthread_self());
  return true;
}

bool Ending::Claimed() { return gClaimed.load(); }

void Ending::Await() {
  for (;;) ::pause();
}

void Ending::FreezeOutput(utils::Stream& out) {
  out_ = &out;
  if (auto owner = out.FreezeAndOwnUntil(claimed_ + kGrace)) outOwner_.emplace(std::move(*owner));
}

void Ending::WriteOut(std::span<const std::string_view> lines) {
  if (outOwner_) (void)outOwner_->WriteNowUntil(lines, claimed_ + kGrace);
}

utils::Stream::Owner* Ending::errOwner(utils::Stream& err) {
  if (&err == out_) return outOwner_ ? &*outOwner_ : nullptr;
  if (!errOwner_) {
    if (auto owner = err.FreezeAndOwnUntil(claimed_ + 2 * kGrace))
      errOwner_.emplace(std::move(*owner));
  }
  return errOwner_ ? &*errOwner_ : nullptr;
}

void Ending::WriteErr(utils::Stream& err, std::span<const std::string_view> lines) {
  // A report that cannot be written changes nothing: the status stays what it is.
  // The traces, written last, get the last share of the time.
  if (utils::Stream::Owner* owner = errOwner(err)) {
    (void)owner->WriteNowUntil(lines, claimed_ + 3 * kGrace);
  }
}

void Ending::writeErrNote(utils::Stream& err, std::string_view reason) noexcept {
  const std::string_view note[] = {"(no trace: ", reason, ")\n\n"};
  WriteErr(err, note);
}

void Ending::Exit(ExitStatus status) { ::_exit(static_cast<int>(status)); }

void Ending::Raise(int signal) { utils::EndBySignal(signal); }

}  // namespace harness
