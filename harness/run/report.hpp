// Every line and report head that the harness writes. The runner, the alarm and the
// stop handler decide when something is written; these functions decide what it
// says. Each line is a Pieces, so that making it allocates nothing and the ends of
// the process can use them. `marker` starts the harness's own lines: 0x16 in
// test2json mode, otherwise empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "harness/parse/duration.hpp"
#include "harness/run/pieces.hpp"

namespace harness {

// "=== RUN   name\n".
Pieces StartLine(std::string_view marker, std::string_view name);

// "--- PASS: name (0.01s)\n" or "--- FAIL: ...", then `held`, the check's held output.
Pieces ResultLine(std::string_view marker, bool passed, std::string_view name, Duration elapsed,
                  std::string_view held = {});

// "PASS\n" or "FAIL\n".
Pieces Verdict(std::string_view marker, bool failed);

// "-test.shuffle 12345\n".
Pieces ShuffleLine(std::string_view marker, std::int64_t seed);

// "testing: warning: no tests to run\n".
Pieces NoTestsWarning(std::string_view marker);

// "testing: invalid regexp in -test.list (\"(\"): reason\n", where `quoted` is the
// pattern as utils::Quote writes it.
Pieces InvalidListPattern(std::string_view marker, std::string_view quoted,
                          std::string_view reason);

// "testing: invalid regexp for -test.run \"(\": reason\n", for `flag`, where `quoted`
// is the pattern as utils::Quote writes it.
Pieces InvalidPattern(std::string_view marker, std::string_view flag, std::string_view quoted,
                      std::string_view reason);

// The head of a stop's report on standard error. A stop inside a check reads
// "panic: text [recovered]\n\tpanic: text\n\n"; one on the harness's own threads
// "panic: text\n\n".
Pieces StopHead(std::string_view text, bool inCheck);

// A check that was running when the timeout fired: its name and how long it had run.
struct RunningFacts {
  std::string_view name;
  Duration elapsed;
};

// The head of the timeout's report: "panic: test timed out after 1m0s", with
// `listsRunning` "\nrunning tests:" and "\n\tname (3s)" for the running check (to the
// nearest second), then an empty line.
Pieces TimeoutHead(Duration limit, bool listsRunning, const std::optional<RunningFacts>& running);

// The line above one thread's trace: "check TestPart1:\n", "runner:\n".
Pieces TraceHeading(std::string_view thread, std::string_view check = {});

}  // namespace harness
