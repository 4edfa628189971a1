#include "harness/run/ending.hpp"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <exception>
#include <string>
#include <utility>

#include "harness/run/capture.hpp"
#include "harness/run/end_state.hpp"
#include "harness/run/interrupt.hpp"
#include "harness/run/signal_table.hpp"
#include "harness/run/take_until.hpp"
#include "harness/run/trace.hpp"
#include "harness/run/watchdog.hpp"
#include "utils/std_streams.hpp"

namespace harness {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

static_assert(kEndBound == 1s, "kCutShort states the bound");

// The outputs that an end writes to: the run's, or the fallback ones outside a run.
struct EndOutputs {
  utils::Stream* outStream = nullptr;  // none outside a run, which holds nothing
  OutputSink* out = nullptr;
  OutputSink* err = nullptr;
  bool errSharesOut = false;
};

EndOutputs endOutputs() noexcept {
  if (const Session* session = CurrentSession()) {
    return {&session->out.stream, &session->out.sink, &session->err.sink, session->errSharesOut};
  }
  EndState& end = TheEnd();
  return {nullptr, &end.fallbackOut, &end.fallbackErr, false};
}

// The C library's own frames, such as those of pthread_once that an exception from
// std::call_once crosses, find the unwinder with dlopen on first use, which needs
// memory, and abort the process where there is none. backtrace() makes that first
// use, and says when it failed instead. Whether it worked.
bool loadUnwinderForLibc() {
  void* frame[1];
  return ::backtrace(frame, 1) > 0;
}

void ignore(int signal, struct sigaction& previous) {
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  ::sigaction(signal, &ignored, &previous);
}

// While it lives, a fault on the calling thread (the symbolizer reads the debug
// information with memory of its own, and may fail where there is none) writes a
// note to `fd` and leaves as `how`, on a stack of its own.
class FaultsLeave {
 public:
  FaultsLeave(int fd, Leave how) {
    EndState::Faults& faults = TheEnd().faults;
    faults.fd = fd;
    faults.how = how;
    stack_t alternate{};
    alternate.ss_sp = faults.stack.data();
    alternate.ss_size = faults.stack.size();
    ::sigaltstack(&alternate, &previousStack_);
    struct sigaction action {};
    action.sa_handler = onFault;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kFaults.size(); ++i) {
      ::sigaction(kFaults[i], &action, &previous_[i]);
    }
  }
  ~FaultsLeave() {
    for (std::size_t i = 0; i < kFaults.size(); ++i)
      ::sigaction(kFaults[i], &previous_[i], nullptr);
    ::sigaltstack(&previousStack_, nullptr);
  }
  FaultsLeave(const FaultsLeave&) = delete;
  FaultsLeave& operator=(const FaultsLeave&) = delete;

 private:
  static constexpr std::array kFaults{SIGSEGV, SIGBUS, SIGILL, SIGFPE};

  static void onFault(int) {
    const EndState::Faults& faults = TheEnd().faults;
    WriteNote(faults.fd, kTraceFaulted);
    LeaveNow(faults.how);
  }

  std::array<struct sigaction, kFaults.size()> previous_{};
  stack_t previousStack_{};
};

// The trace of `trace`, under its heading, or a note where it cannot be made: a trace
// is best effort. Whether all of it went out by `deadline`.
bool writeTrace(OutputSink& err, const ReportTrace& trace, Clock::time_point deadline) noexcept {
  if (err.WriteUntil(trace.heading, deadline) != 0) return false;
  try {
    const std::string text = trace.frames == nullptr || trace.frames->Empty()
                                 ? std::string(trace.missing) + "\n"
                             : trace.thrown ? FormatThrownTrace(*trace.frames)
                                            : FormatTrace(*trace.frames);
    const std::string_view pieces[] = {text, "\n"};
    return err.WriteUntil(pieces, deadline) == 0;
  } catch (const std::exception& e) {
    return err.WriteUntil(NoTrace(e.what()).View(), deadline) == 0;
  } catch (...) {
    return err.WriteUntil(NoTrace(kUnknownFailure).View(), deadline) == 0;
  }
}

// Waits until no thread of the run sits in a write to `sink`, interrupting the one
// that does, but not after `deadline`.
void quiesce(OutputSink& sink, Clock::time_point deadline) noexcept {
  (void)TakeUntil(
      deadline,
      [&]() -> std::optional<bool> {
        if (sink.InterruptWriter()) return std::nullopt;
        return true;
      },
      [] {});
}

[[noreturn]] void endWithBrokenPipe() noexcept {
  ClaimedEnd::ClaimOrPark({.signal = SIGPIPE}).TakeSnapshot({}).OwnOutput().Finish({});
}

}  // namespace

EndDeadlines DeadlinesFrom(Clock::time_point claimed) {
  return {.out = claimed + 400ms,
          .lines = claimed + 600ms,
          .traces = claimed + 950ms,
          .watchdog = claimed + kEndBound};
}

// --- the four causes ---

void EndWithStop(const StopFacts& stop) noexcept {
  SnapshotTaken taken = ClaimedEnd::ClaimOrPark({.status = ExitStatus::stop}).TakeSnapshot({});
  const Session* session = CurrentSession();
  const StopReport report(session != nullptr ? session->marker : "", stop, taken.Facts(),
                          taken.Claimed());
  std::move(taken).OwnOutput().Finish(report.View());
}

void EndWithTimeout(Duration limit) noexcept {
  // The calls of the running check's thread and of the runner the moment the limit
  // passed, before anything waits on a stream.
  SnapshotTaken atLimit = ClaimedEnd::ClaimOrPark({.status = ExitStatus::stop})
                              .TakeSnapshot({.checkTrace = true, .runnerTrace = true});
  OutputOwned owned = std::move(atLimit).OwnOutput();
  const Session* session = CurrentSession();
  const bool listsRunning = session != nullptr && session->program.features.timeoutListsRunning;
  const TimeoutReport report(limit, listsRunning, owned.Facts(), owned.ShownRunning(),
                             owned.Claimed());
  std::move(owned).Finish(report.View());
}

void EndWithSignal(int signal) noexcept {
  std::optional<ClaimedEnd> end = ClaimedEnd::Claim({.signal = signal});
  if (!end) {
    // The run is returning from main: nothing of it is left to write.
    if (Returning()) LeaveNow({.signal = signal});
    return;
  }
  std::move(*end).TakeSnapshot({}).OwnOutput().Finish({});
}

void OnStdoutFailure(int error) {
  if (error == utils::kClosed) ParkForever();
  if (error == EPIPE) endWithBrokenPipe();
  utils::PanicWriteError(error);
}

void OnStderrFailure(int error) {
  if (error == utils::kClosed) ParkForever();
}

void ParkForever() noexcept {
  for (;;) ::pause();
}

// --- the path ---

ClaimedEnd ClaimedEnd::begin(Leave how) noexcept {
  EndState::Claim& claim = TheEnd().claim;
  claim.at = Clock::now();
  claim.how = how;
  // This thread runs the end: the watchdog's signal and its writes' interrupts must
  // reach it, whatever it blocked.
  UnblockSignals({HarnessSignal::watchdog, HarnessSignal::interrupt});
  ArmWatchdog(DeadlinesFrom(claim.at).watchdog, how);
  const EndOutputs outputs = endOutputs();
  outputs.out->Close();
  outputs.err->Close();
  claim.begun.store(true);
  return {claim.at, how};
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

SnapshotTaken ClaimedEnd::TakeSnapshot(SnapshotWanted wanted) && noexcept {
  Snapshot snapshot;
  if (const Session* session = CurrentSession()) {
    snapshot = session->Take(claimed_ + kSnapshotWait, wanted.checkTrace);
    if (wanted.runnerTrace)
      snapshot.runnerFrames = CaptureThread(session->mainThread, kCaptureWait);
  }
  return {std::move(*this), snapshot};
}

OutputOwned SnapshotTaken::OwnOutput() && noexcept {
  const EndOutputs outputs = endOutputs();
  if (outputs.outStream == nullptr) return {std::move(end_), snapshot_, std::nullopt};
  std::optional<utils::Stream::Owner> owner = TakeUntil(
      DeadlinesFrom(Claimed()).out, [&] { return outputs.outStream->TryOwn(); },
      [&] {
        // Whoever waits in a write to either stream is taken out of it, to stop there.
        (void)outputs.out->InterruptWriter();
        (void)outputs.err->InterruptWriter();
      });
  return {std::move(end_), snapshot_, std::move(owner)};
}

std::optional<RunningCheck> OutputOwned::ShownRunning() const {
  const Session* session = CurrentSession();
  if (session == nullptr) return std::nullopt;
  return session->Take(Claimed() + 2 * kSnapshotWait, false).running;
}

void OutputOwned::Finish(const Report& report) && noexcept {
  const EndDeadlines deadlines = DeadlinesFrom(Claimed());
  const EndOutputs outputs = endOutputs();
  if (out_) {
    // The lines of the report's own on standard output follow all that it held, or
    // none of them does.
    const std::string_view held[] = {out_->Held()};
    if (outputs.out->WriteUntil(held, deadlines.out) == 0) {
      (void)outputs.out->WriteUntil(report.out, deadlines.out);
    }
  }
  if (!report.err.empty() || !report.traces.empty()) {
    OutputSink& err = *outputs.err;
    quiesce(err, deadlines.lines);
    // Into the same place as standard output, whose last line may be cut short.
    if (outputs.errSharesOut && !outputs.out->AtLineStart()) {
      const std::string_view newline[] = {"\n"};
      (void)err.WriteUntil(newline, deadlines.lines);
    }
    bool whole = err.WriteUntil(report.err, deadlines.lines) == 0;
    const FaultsLeave faultsLeave(err.Descriptor(), end_.how_);
    for (const ReportTrace& trace : report.traces) {
      whole = whole && writeTrace(err, trace, deadlines.traces);
    }
    // A report that missed its deadlines says so, as the watchdog's cut would.
    if (!whole) WriteNote(err.Descriptor(), kCutShort);
  }
  LeaveNow(end_.how_);
}

// --- the run's own end, and what surrounds the run ---

void ClaimReturn() noexcept {
  EndState::Claim& claim = TheEnd().claim;
  if (claim.claimed.exchange(true)) ParkForever();
  claim.claimant.store(CurrentThreadId());
  claim.returning.store(true);
}

bool Returning() noexcept { return TheEnd().claim.returning.load(); }

bool EndBegun() noexcept { return TheEnd().claim.begun.load(); }

PreparedEnding::PreparedEnding() {
  EndState& end = TheEnd();
  UnblockSignals({HarnessSignal::capture, HarnessSignal::watchdog, HarnessSignal::interrupt});
  ignore(SIGPIPE, end.previousPipe);
  ignore(SIGXFSZ, end.previousFileSize);
  if (!loadUnwinderForLibc()) {
    // Too little memory for a run that could report its own end.
    const std::string_view text[] = {kNoMemoryToStart};
    (void)end.fallbackErr.WriteUntil(text, Clock::now() + kEndBound);
    LeaveNow({.status = ExitStatus::stop});
  }
  PrepareThreadCapture();
  PrepareWatchdog();
  PrepareInterrupts();
}

PreparedEnding::~PreparedEnding() {
  EndState& end = TheEnd();
  ::sigaction(SIGPIPE, &end.previousPipe, nullptr);
  ::sigaction(SIGXFSZ, &end.previousFileSize, nullptr);
}

}  // namespace harness
