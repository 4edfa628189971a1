// The claim of an end: one end alone, decided once by whichever thread comes first.
#include <unistd.h>

#include <chrono>

#include "harness/run/end/budget.hpp"
#include "harness/run/end/end_state.hpp"
#include "harness/run/end/ending.hpp"
#include "harness/run/end/interrupt.hpp"
#include "harness/run/end/signal_table.hpp"
#include "harness/run/end/watchdog.hpp"

namespace harness {
namespace {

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
  UnblockSignals({HarnessSignal::watchdog, HarnessSignal::interrupt});
  ArmWatchdog(DeadlinesFrom(claim.at).watchdog, how);
  const Session* session = CurrentSession();
  const EndOutputs outputs = outputsOf(session);
  outputs.out->Close();
  outputs.err->Close();
  claim.begun.store(true);
  return {claim.at, how, session, outputs};
}

std::optional<ClaimedEnd> ClaimedEnd::Claim(Leave how) noexcept {
  EndState::Claim& claim = TheEnd().claim;
  const pid_t self = CurrentThreadId();
  if (!claim.claimed.exchange(true)) {
    claim.claimant.store(self);
    return begin(how);
  }
  if (claim.claimant.load() != self) return std::nullopt;
  if (claim.returning.load() && !claim.returnReported.exchange(true)) {
    claim.returning.store(false);
    return begin(how);
  }
  // The thread that claimed an end failed inside it: it leaves as it was to leave.
  LeaveNow(claim.how);
}

ClaimedEnd ClaimedEnd::ClaimOrPark(Leave how) noexcept {
  if (std::optional<ClaimedEnd> end = Claim(how)) return std::move(*end);
  ParkForever();
}

void ClaimReturn() noexcept {
  EndState::Claim& claim = TheEnd().claim;
  if (claim.claimed.exchange(true)) ParkForever();
  claim.claimant.store(CurrentThreadId());
  claim.returning.store(true);
}

bool Returning() noexcept { return TheEnd().claim.returning.load(); }

bool EndBegun() noexcept { return TheEnd().claim.begun.load(); }

void ParkForever() noexcept {
  for (;;) ::pause();
}

}  // namespace harness
