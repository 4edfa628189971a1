// How a run takes the signals that end it: a thread that waits for them. On the first
// SIGINT, SIGTERM, SIGHUP or SIGQUIT whose action is the default, what was printed
// before it reaches standard output and the process then ends by that same signal;
// a second one, or one that comes while another end is on its way, ends it at once.
#pragma once

#include <signal.h>

#include <atomic>
#include <optional>

#include "harness/run/thread.hpp"

namespace harness {

class Signals {
 public:
  // Blocks those signals on the calling thread, and so on every thread started from
  // now on, and starts the thread that waits for them. Made before the run's other
  // threads.
  Signals();
  // Stops the waiting, without relying on a signal that may not be queued, and
  // unblocks again the signals that it blocked.
  ~Signals();
  Signals(const Signals&) = delete;
  Signals& operator=(const Signals&) = delete;

 private:
  void watch();
  // The next ending signal that comes, of those in `set`; 0 once the run no longer
  // needs the watcher.
  int next(const sigset_t& set) const;

  sigset_t ending_{};   // the signals above whose action was the default
  sigset_t watched_{};  // those and the one that stops the watcher
  sigset_t blocked_{};  // those that the calling thread's mask did not block before
  std::atomic<bool> stopping_{false};
  std::optional<Thread> watcher_;
};

}  // namespace harness
