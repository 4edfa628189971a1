/*
 * Words the harness's messages by listing their parts in order to a Pieces, which keeps views of
 * the string arguments and not copies. Those strings must therefore outlive the returned line. A
 * Pieces cannot be copied, so it is returned as a temporary that is constructed directly in the
 * caller's object. The two failure texts at the end are strings that own their words.
 */
#include "harness/run/lines/texts.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace harness {

Pieces StartLine(std::string_view marker, std::string_view name) {
  return Pieces(marker, "=== RUN   ", name, "\n");
}

Pieces ResultLine(std::string_view marker, bool passed, std::string_view name, Duration elapsed,
                  std::string_view held) {
  // `held` follows the line's newline and gets none of its own.
  return Pieces(marker, passed ? "--- PASS: " : "--- FAIL: ", name, " (", Seconds{elapsed}, ")\n",
                held);
}

Pieces Verdict(std::string_view marker, bool failed) {
  return Pieces(marker, failed ? "FAIL\n" : "PASS\n");
}

Pieces ShuffleLine(std::string_view marker, std::int64_t seed) {
  return Pieces(marker, "-test.shuffle ", seed, "\n");
}

Pieces NoTestsWarning(std::string_view marker) {
  return Pieces(marker, "testing: warning: no tests to run\n");
}

Pieces InvalidListPattern(std::string_view marker, std::string_view quoted,
                          std::string_view reason) {
  return Pieces(marker, "testing: invalid regexp in -test.list (", quoted, "): ", reason, "\n");
}

Pieces InvalidPattern(std::string_view marker, std::string_view flag, std::string_view quoted,
                      std::string_view reason) {
  return Pieces(marker, "testing: invalid regexp for ", flag, " ", quoted, ": ", reason, "\n");
}

Pieces StopHead(std::string_view text, bool inCheck) {
  if (inCheck) return Pieces("panic: ", text, " [recovered]\n\tpanic: ", text, "\n\n");
  return Pieces("panic: ", text, "\n\n");
}

Pieces TimeoutHead(Duration limit, bool listsRunning, const std::optional<RunningFacts>& running) {
  constexpr std::string_view kHead = "panic: test timed out after ";
  if (!listsRunning) return Pieces(kHead, DurationText{limit}, "\n\n");
  // With no running check the heading stays, followed by an empty line.
  if (!running) return Pieces(kHead, DurationText{limit}, "\nrunning tests:\n\n");
  // A tie goes to the even second: 2.5s shows as 2s, 3.5s as 4s.
  const auto seconds = std::chrono::round<std::chrono::seconds>(running->elapsed);
  // This uses both number slots of a Pieces; a third number would not compile.
  return Pieces(kHead, DurationText{limit}, "\nrunning tests:\n\t", running->name, " (",
                DurationText{seconds}, ")\n\n");
}

Pieces TraceHeading(std::string_view thread, std::string_view check) {
  // Without a check the space goes too, giving "runner:" and not "runner :".
  return Pieces(thread, check.empty() ? "" : " ", check, ":\n");
}

Pieces NoTrace(std::string_view reason) { return Pieces("(no trace: ", reason, ")\n\n"); }

std::string ThreadStartFailure(std::string_view purpose, std::string_view reason) {
  return "cannot start a thread for " + std::string(purpose) + ": " + std::string(reason);
}

std::string SetupFailure(std::string_view step, std::string_view reason) {
  return "cannot " + std::string(step) + ": " + std::string(reason);
}

}  // namespace harness
