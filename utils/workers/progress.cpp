// Progress: how far long work has come, reported when a report is due.
#include "utils/workers/workers.hpp"

namespace workers {

Progress::Progress(Report report, Timing timing)
    : report_(std::move(report)),
      timing_(std::move(timing)),
      due_((timing_.now() + timing_.delay).time_since_epoch().count()) {}

void Progress::Start(std::size_t total) {
  total_ = total;
  units_ = 0;
  reportIfDue();
}

void Progress::Advance(std::size_t units) {
  units_.fetch_add(units, std::memory_order_relaxed);
  reportIfDue();
}

void Progress::reportIfDue() {
  const auto now = timing_.now().time_since_epoch().count();
  if (now < due_.load(std::memory_order_relaxed)) return;
  // One thread reports; the others go on with their work.
  const std::unique_lock reporting(reporting_, std::try_to_lock);
  if (!reporting || now < due_.load(std::memory_order_relaxed)) return;
  due_ = now + timing_.interval.count();
  reported_ = true;
  report_({.units = units_.load(std::memory_order_relaxed), .total = total_, .finished = false});
}

void Progress::Finish() {
  const std::scoped_lock reporting(reporting_);
  if (!reported_) return;
  report_({.units = units_.load(std::memory_order_relaxed), .total = total_, .finished = true});
}

}  // namespace workers
