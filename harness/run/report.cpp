#include "harness/run/report.hpp"

#include "utils/quote.hpp"

namespace harness {

void StartLine(Pieces& out, std::string_view marker, std::string_view name) {
  out << marker << "=== RUN   " << name << "\n";
}

void ResultLine(Pieces& out, std::string_view marker, bool passed, std::string_view name,
                Duration elapsed) {
  out << marker << (passed ? "--- PASS: " : "--- FAIL: ") << name << " (";
  out.Seconds(elapsed.count()) << ")\n";
}

void Verdict(Pieces& out, std::string_view marker, bool failed) {
  out << marker << (failed ? "FAIL\n" : "PASS\n");
}

void ShuffleLine(Pieces& out, std::string_view marker, std::int64_t seed) {
  out << marker << "-test.shuffle " << seed << "\n";
}

void NoTestsWarning(Pieces& out, std::string_view marker) {
  out << marker << "testing: warning: no tests to run\n";
}

std::string InvalidListPattern(std::string_view pattern, std::string_view reason) {
  return "testing: invalid regexp in -test.list (" + utils::Quote(pattern) +
         "): " + std::string(reason) + "\n";
}

std::string InvalidPattern(std::string_view marker, std::string_view flag, std::string_view pattern,
                           std::string_view reason) {
  return std::string(marker) + "testing: invalid regexp for " + std::string(flag) + " " +
         utils::Quote(pattern) + ": " + std::string(reason) + "\n";
}

void StopHead(Pieces& out, std::string_view text, bool inCheck) {
  out << "panic: " << text;
  if (inCheck) out << " [recovered]\n\tpanic: " << text;
  out << "\n\n";
}

void TimeoutHead(Pieces& out, Duration limit, bool listsRunning,
                 const std::optional<RunningFacts>& running) {
  out << "panic: test timed out after ";
  out.Duration(limit);
  if (listsRunning) {
    out << "\nrunning tests:";
    if (running) {
      const auto seconds = std::chrono::round<std::chrono::seconds>(running->elapsed);
      out << "\n\t" << running->name << " (";
      out.Duration(seconds) << ")";
    }
  }
  out << "\n\n";
}

void TraceHeading(Pieces& out, std::string_view thread, std::string_view check) {
  out << thread;
  if (!check.empty()) out << " " << check;
  out << ":\n";
}

}  // namespace harness
