// The claim of an end: one end alone, decided once by whichever thread comes first.
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "harness/run/end/budget.hpp"
#include "harness/run/end/end_state.hpp"
#include "harness/run/end/ending.hpp"
#include "harness/run/end/interrupt.hpp"
#include "harness/run/end/signal_table.hpp"
#include "harness/run/end/watchdog.hpp"

namespace harness {
namespace {

// What the claim is held for. The run's own return may turn, once, into a report of
// the returning thread's, should it fail on its way out.
enum class Purpose : std::uint64_t { none, end, returning, reportAfterReturn };

// The holder's word: the claimant's thread id above the purpose.
struct Holder {
  pid_t claimant = 0;
  Purpose purpose = Purpose::none;

  std::uint64_t Word() const {
    return (std::uint64_t{static_cast<std::uint32_t>(claimant)} << 2) |
           static_cast<std::uint64_t>(purpose);
  }
  static Holder Of(std::uint64_t word) {
    return {static_cast<pid_t>(word >> 2), static_cast<Purpose>(word & 3)};
  }
};

Holder holder() noexcept { return Holder::Of(TheEnd().claim.holder.load()); }

// Takes the claim from `from` to `to` if it is still held as `from`.
bool move(Holder from, Holder to) noexcept {
  std::uint64_t expected = from.Word();
  return TheEnd().claim.holder.compare_exchange_strong(expected, to.Word());
}

EndOutputs outputsOf(const Session* session) noexcept {
  if (session != nullptr) {
    return {&session->out.stream, &session->out.sink, &session->err.sink, session->errSharesOut};
  }
  EndState& end = TheEnd();
  return {nullptr, &end.fallbackOut, &end.fallbackErr, false};
}

}  // namespace

ClaimedEnd ClaimedEnd::begin(Leave how) noexcept {
  EndState::Claim& claim = TheEnd().claim;
  claim.at = std::chrono::steady_clock::now();
  claim.how = how;
  // This thread runs the end: the watchdog's signal and its writes' interrupts must
  // reach it, whatever it blocked.
  (void)UnblockSignals({HarnessSignal::watchdog, HarnessSignal::interrupt});
  ArmWatchdog(DeadlinesFrom(claim.at).watchdog, how);
  const Session* session = CurrentSession();
  const EndOutputs outputs = outputsOf(session);
  outputs.out->Close();
  outputs.err->Close();
  claim.begun.store(true);
  return {claim.at, how, session, outputs};
}

std::optional<ClaimedEnd> ClaimedEnd::Claim(Leave how) noexcept {
  const pid_t self = CurrentThreadId();
  if (move({}, {self, Purpose::end})) return begin(how);
  if (move({self, Purpose::returning}, {self, Purpose::reportAfterReturn})) return begin(how);
  if (holder().claimant != self) return std::nullopt;
  // The thread that claimed an end failed inside it: it leaves as it was to leave.
  LeaveNow(TheEnd().claim.how);
}

ClaimedEnd ClaimedEnd::ClaimOrPark(Leave how) noexcept {
  if (std::optional<ClaimedEnd> end = Claim(how)) return std::move(*end);
  ParkForever();
}

void ClaimReturn() noexcept {
  const pid_t self = CurrentThreadId();
  if (move({}, {self, Purpose::returning})) return;
  const Holder now = holder();
  if (now.claimant == self && now.purpose == Purpose::returning) return;
  ParkForever();
}

bool Returning() noexcept { return holder().purpose == Purpose::returning; }

bool ReturnClaimed() noexcept {
  const Purpose purpose = holder().purpose;
  return purpose == Purpose::returning || purpose == Purpose::reportAfterReturn;
}

bool EndBegun() noexcept { return TheEnd().claim.begun.load(); }

void ParkForever() noexcept {
  for (;;) ::pause();
}

}  // namespace harness
