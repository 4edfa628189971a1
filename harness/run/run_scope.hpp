// The scope of a run, from its flags to its verdict, as one value.
#pragma once

#include <string_view>

#include "harness/parse/program.hpp"
#include "harness/run/alarm.hpp"
#include "harness/run/end/session.hpp"
#include "harness/run/signals.hpp"
#include "utils/std_streams.hpp"

namespace harness {

// Its members are made in the order they stand and end in the reverse, which is the
// run's lifetime rule: each may rely on those above it for all of its own life. Print
// reaches the run's streams before anything can end the run; the run is registered,
// for the ends of the process to find, before the signal watcher and the alarm can
// end it; and those two have stopped before the run is unregistered.
class RunScope {
 public:
  // `err` is `out` itself where standard error joins standard output.
  RunScope(const Program& program, std::string_view marker, RunOutput out, RunOutput err,
           RunLimit limit);
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

  Session& Run() { return session_; }

 private:
  utils::ScopedStreams streams_;
  Session session_;
  ScopedSession registered_;
  Signals signals_;
  Alarm alarm_;
};

}  // namespace harness
