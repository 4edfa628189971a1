// The reports of the ends of a run that have something to say: a stop's and the
// timeout's, each made from the facts of its cause and the snapshot of the run.
#pragma once

#include <pthread.h>

#include <chrono>
#include <optional>
#include <string_view>

#include "harness/parse/duration.hpp"
#include "harness/run/end/end_report.hpp"
#include "harness/run/end/session.hpp"
#include "harness/run/lines/pieces.hpp"
#include "utils/call_stack.hpp"

namespace harness {

// What escaped a thread of the run, read where it escaped.
struct StopFacts {
  std::string_view text;
  utils::Frames frames;
  bool thrown = false;       // the frames were taken inside the throw of what escaped
  pthread_t thread{};        // the thread it escaped
  std::string_view purpose;  // that thread's, as a heading names it
};

// The report of a stop: on standard output the failed result line of the check it
// ended, where it escaped the check's own thread (which reads the held output), then
// on standard error its head and its trace, under the thread's name where the
// thread is the harness's own.
class StopReport {
 public:
  StopReport(std::string_view marker, const StopFacts& stop, const Snapshot& snapshot,
             std::chrono::steady_clock::time_point claimed);
  StopReport(const StopReport&) = delete;
  StopReport& operator=(const StopReport&) = delete;
  Report View() const;

 private:
  bool inCheck_;
  Pieces result_;
  Pieces head_;
  Pieces heading_;
  ReportTrace trace_;
};

// The timeout's report: its head with the check that standard output shows as
// running (`shown`), then that check's trace as the limit found it, and the runner's.
// A check that `atLimit` does not show, or whose thread had not started, has a note
// in place of its trace.
class TimeoutReport {
 public:
  TimeoutReport(Duration limit, bool listsRunning, const Snapshot& atLimit,
                const std::optional<RunningCheck>& shown,
                std::chrono::steady_clock::time_point claimed);
  TimeoutReport(const TimeoutReport&) = delete;
  TimeoutReport& operator=(const TimeoutReport&) = delete;
  Report View() const;

 private:
  bool running_;
  Pieces head_;
  Pieces checkHeading_;
  Pieces runnerHeading_;
  ReportTrace traces_[2];
};

}  // namespace harness
