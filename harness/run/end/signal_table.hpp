// The real-time signals that the harness's own machinery uses, chosen here alone.
#pragma once

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <initializer_list>

namespace harness {

enum class HarnessSignal {
  capture,      // asks a thread for its calls (capture.hpp)
  stopWatcher,  // tells the signal watcher that the run no longer needs it
  watchdog,     // the watchdog's timer: an end has run out of time
  interrupt,    // takes a thread out of a write that blocks (interrupt.hpp)
};

// Each signal's place above SIGRTMIN, which the C library's own use (the first few
// real-time signals, for its threads) stays below.
inline constexpr std::array<int, 4> kSignalOffsets{3, 4, 5, 6};

constexpr bool allDiffer(const std::array<int, 4>& offsets) {
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    for (std::size_t j = i + 1; j < offsets.size(); ++j) {
      if (offsets[i] == offsets[j]) return false;
    }
  }
  return true;
}
static_assert(allDiffer(kSignalOffsets), "each harness signal has a number of its own");

inline int SignalNumber(HarnessSignal signal) {
  return SIGRTMIN + kSignalOffsets[static_cast<std::size_t>(signal)];
}

// Whether the signal that `info` describes was sent by this process: by one of its
// timers, or by one of its threads to another. The harness acts on its own signals
// only then; one sent from outside (kill, sigqueue) changes nothing.
inline bool SentByThisProcess(const siginfo_t& info) noexcept {
  return info.si_code == SI_TIMER || (info.si_code == SI_TKILL && info.si_pid == ::getpid());
}

// Unblocks `signals` on the calling thread, and so on every thread it starts from
// now on, whatever mask the process inherited. Whether that worked.
inline bool UnblockSignals(std::initializer_list<HarnessSignal> signals) noexcept {
  sigset_t set;
  sigemptyset(&set);
  for (const HarnessSignal signal : signals) sigaddset(&set, SignalNumber(signal));
  return ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr) == 0;
}

}  // namespace harness
