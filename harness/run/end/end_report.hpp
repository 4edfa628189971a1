// What an end of the process writes, as the cause of the end hands it over: views of
// lines and calls made before the end begins to write.
#pragma once

#include <span>
#include <string_view>

#include "harness/run/lines/texts.hpp"
#include "utils/call_stack.hpp"

namespace harness {

// One trace of a report: a heading line, and the calls of a thread.
struct ReportTrace {
  std::span<const std::string_view> heading = {};  // such as "runner:\n"; may be empty
  const utils::Frames* frames = nullptr;
  bool thrown = false;  // taken where something thrown ended the thread
  // Written, with a newline, in place of the calls where there are none.
  std::string_view missing = kNoAnswer;
};

// Lines on standard output after what it holds, then the fixed lines of the report
// and its traces on standard error.
struct Report {
  std::span<const std::string_view> out = {};
  std::span<const std::string_view> err = {};
  std::span<const ReportTrace> traces = {};
};

}  // namespace harness
