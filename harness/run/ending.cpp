#include "harness/run/ending.hpp"

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "harness/run/capture.hpp"
#include "harness/run/session.hpp"
#include "harness/run/trace.hpp"
#include "harness/run/watchdog.hpp"
#include "utils/stream.hpp"

namespace harness {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kCutShort = "\n(cut short: an end of the process takes 1s at most)\n";
static_assert(kEndBound == 1s, "kCutShort states the bound");

std::atomic<bool> gClaimed{false};
std::atomic<pthread_t> gClaimant{};
// The claim is the run's own return from main, whose thread may still report once.
std::atomic<bool> gReturning{false};
std::atomic<bool> gReturnReported{false};

// Standard error as a descriptor that a write never blocks on, for the watchdog's
// note, or -1.
int openNoteDescriptor() {
  struct stat info {};
  if (::fstat(STDERR_FILENO, &info) != 0) return -1;
  if (S_ISREG(info.st_mode)) return STDERR_FILENO;
  if (!S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) return -1;
  return utils::OpenNonBlocking(STDERR_FILENO);
}

// The streams of an end that finds no run, which hold no buffer.
struct Fallback {
  utils::Stream out{STDOUT_FILENO, utils::Stream::Mode::writeThrough, 0};
  utils::Stream err{STDERR_FILENO, utils::Stream::Mode::writeThrough, 0};
  int noteFd = openNoteDescriptor();
};

Fallback& fallback() {
  static Fallback streams;
  return streams;
}

// The streams that an end writes to: the run's, or the fallback ones outside a run.
utils::Stream& endOut() {
  const Session* session = CurrentSession();
  return session != nullptr ? session->out : fallback().out;
}
utils::Stream& endErr() {
  const Session* session = CurrentSession();
  return session != nullptr ? session->err : fallback().err;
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

struct sigaction gPreviousPipe {};
struct sigaction gPreviousFileSize {};

// While it lives, a fault on the calling thread (the symbolizer reads the debug
// information with memory of its own, and may fail where there is none) writes a
// note to `fd` and leaves as `how`, on a stack of its own in case the fault was the
// thread's stack running out.
class FaultsLeave {
 public:
  FaultsLeave(int fd, Leave how) {
    gFd = fd;
    gHow = how;
    stack_t alternate{};
    alternate.ss_sp = gStack.data();
    alternate.ss_size = gStack.size();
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
    constexpr std::string_view kNote = "(no trace: making it failed)\n\n";
    (void)!::write(gFd, kNote.data(), kNote.size());
    LeaveNow(gHow);
  }

  static inline int gFd = -1;
  static inline Leave gHow;
  static inline std::array<char, std::size_t{64} * 1024> gStack{};
  std::array<struct sigaction, kFaults.size()> previous_{};
  stack_t previousStack_{};
};

// The trace of `trace`, under its heading, or a note where it cannot be made: a trace
// is best effort.
void writeTrace(utils::Stream::Owner& err, const ReportTrace& trace,
                utils::Deadline deadline) noexcept {
  (void)err.WriteNowUntil(trace.heading, deadline);
  try {
    const std::string text = trace.frames == nullptr || trace.frames->Empty()
                                 ? std::string(trace.missing) + "\n"
                             : trace.thrown ? FormatThrownTrace(*trace.frames)
                                            : FormatTrace(*trace.frames);
    const std::string_view pieces[] = {text, "\n"};
    (void)err.WriteNowUntil(pieces, deadline);
  } catch (const std::exception& e) {
    const std::string_view note[] = {"(no trace: ", e.what(), ")\n\n"};
    (void)err.WriteNowUntil(note, deadline);
  } catch (...) {
    const std::string_view note[] = {"(no trace: unknown failure)\n\n"};
    (void)err.WriteNowUntil(note, deadline);
  }
}

}  // namespace

EndDeadlines DeadlinesFrom(std::chrono::steady_clock::time_point claimed) {
  return {.out = claimed + 400ms,
          .lines = claimed + 600ms,
          .traces = claimed + 950ms,
          .watchdog = claimed + kEndBound};
}

PreparedEnding::PreparedEnding() {
  ignore(SIGPIPE, gPreviousPipe);
  ignore(SIGXFSZ, gPreviousFileSize);
  if (!loadUnwinderForLibc()) {
    // Too little memory for a run that could report its own end.
    const std::string_view text = "panic: out of memory before the run could start\n";
    fallback().err.WriteNow({&text, 1});
    LeaveNow({.status = ExitStatus::stop});
  }
  PrepareThreadCapture();
  (void)fallback();
  PrepareWatchdog();
}

PreparedEnding::~PreparedEnding() {
  ::sigaction(SIGPIPE, &gPreviousPipe, nullptr);
  ::sigaction(SIGXFSZ, &gPreviousFileSize, nullptr);
}

void Ending::begin(Leave how) noexcept {
  claimed_ = std::chrono::steady_clock::now();
  how_ = how;
  ArmWatchdog(DeadlinesFrom(claimed_).watchdog, how, fallback().noteFd, kCutShort);
  endOut().Freeze();
  endErr().Freeze();
}

Ending* Ending::Claim(Leave how) noexcept {
  const pthread_t self = ::pthread_self();
  Ending& end = instance();
  if (!gClaimed.exchange(true)) {
    gClaimant.store(self);
    end.begin(how);
    return &end;
  }
  if (!::pthread_equal(gClaimant.load(), self)) return nullptr;
  if (gReturning.load() && !gReturnReported.exchange(true)) {
    gReturning.store(false);
    end.begin(how);
    return &end;
  }
  // The thread that claimed an end failed inside it: it leaves as it was to leave.
  LeaveNow(end.how_);
}

Ending& Ending::ClaimOrWait(Leave how) noexcept {
  if (Ending* end = Claim(how)) return *end;
  Wait();
}

void Ending::Wait() noexcept {
  for (;;) ::pause();
}

void Ending::ClaimReturn() noexcept {
  if (gClaimed.exchange(true)) Wait();
  gClaimant.store(::pthread_self());
  gReturning.store(true);
}

bool Ending::Returning() noexcept { return gReturning.load(); }

void Ending::OwnOutput() noexcept {
  if (std::exchange(ownsOutput_, true)) return;
  if (auto owner = endOut().OwnFrozenUntil(DeadlinesFrom(claimed_).out)) {
    outOwner_.emplace(std::move(*owner));
  }
}

void Ending::Finish(const Report& report) noexcept {
  const EndDeadlines deadlines = DeadlinesFrom(claimed_);
  const Session* session = CurrentSession();
  utils::Stream& out = endOut();
  utils::Stream& err = endErr();

  OwnOutput();
  const bool outWritten = outOwner_ && outOwner_->WriteNowUntil(report.out, deadlines.out) == 0;
  if (!report.err.empty() || !report.traces.empty()) {
    std::optional<utils::Stream::Owner> ownErr;
    if (&err != &out) {
      if (auto owner = err.OwnFrozenUntil(deadlines.lines)) ownErr.emplace(std::move(*owner));
    }
    utils::Stream::Owner* errOwner =
        &err == &out ? (outOwner_ ? &*outOwner_ : nullptr) : (ownErr ? &*ownErr : nullptr);
    if (errOwner != nullptr) {
      // Into the same pipe as standard output, whose last line may be cut short.
      if (session != nullptr && session->errSharesOut && !outWritten) {
        const std::string_view newline = "\n";
        (void)errOwner->WriteNowUntil({&newline, 1}, deadlines.lines);
      }
      (void)errOwner->WriteNowUntil(report.err, deadlines.lines);
      const FaultsLeave faultsLeave(err.Descriptor(), how_);
      for (const ReportTrace& trace : report.traces) writeTrace(*errOwner, trace, deadlines.traces);
    }
  }
  LeaveNow(how_);
}

Ending& Ending::instance() noexcept {
  static Ending end;
  return end;
}

void OnStdoutFailure(int error) {
  if (error == EPIPE) Ending::ClaimOrWait({.signal = SIGPIPE}).Finish({});
  utils::PanicWriteError(error);
}

void ParkForever() noexcept { Ending::Wait(); }

}  // namespace harness
