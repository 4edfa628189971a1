// How a run takes the signals that end it. On the first SIGINT, SIGTERM, SIGHUP or
// SIGQUIT whose action is the default, what was printed before it reaches standard
// output and the process then ends by that same signal; a second one ends it at once.
#pragma once

#include <signal.h>

#include <optional>

#include "harness/run/session.hpp"
#include "harness/run/thread.hpp"

namespace harness {

class Signals {
 public:
  // Blocks those signals on the calling thread, and so on every thread started from
  // now on, and starts the thread that waits for them. Made before the run's other
  // threads.
  explicit Signals(const Session& session);
  // Stops the waiting and puts the signals back as they were.
  ~Signals();
  Signals(const Signals&) = delete;
  Signals& operator=(const Signals&) = delete;

 private:
  void watch(const Session& session);

  sigset_t ending_;    // the signals above whose action was the default
  sigset_t watched_;   // those and the one that stops the watcher
  sigset_t previous_;  // the calling thread's mask before
  std::optional<Thread> watcher_;
};

// While it lives, a write to a reader that went away fails with EPIPE instead of
// killing the process, so that a broken standard error changes nothing and each
// stream decides what such a failure means.
class BrokenPipesFail {
 public:
  BrokenPipesFail();
  ~BrokenPipesFail();
  BrokenPipesFail(const BrokenPipesFail&) = delete;
  BrokenPipesFail& operator=(const BrokenPipesFail&) = delete;

 private:
  struct sigaction previous_ {};
};

// For the run's standard output stream: a reader that went away ends the process by
// SIGPIPE, as a broken pipe ends a program (also when SIGPIPE was ignored); any other
// failed write is a stop.
void OnStdoutFailure(int error);

}  // namespace harness
