// Check programs of a user's own, linked with quillmere::harness as a user links it:
// the example in examples/own-checks, and the checks of a project whose code has no
// debug information (as a Release build gives), tests/consumer/checks.cpp.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expected.hpp"
#include "process.hpp"
#include "source_line.hpp"

namespace {

using testproc::IntegerReport;
using testproc::MaskDurations;
using testproc::RunProgram;
using testproc::StopHead;
using testproc::TimeoutHead;

const std::string kOwnChecks = OWN_CHECKS;
const std::string kConsumerChecks = CONSUMER_CHECKS;

TEST(OwnChecks, MismatchReportNamesTheUsersLine) {
  const auto r = RunProgram(kOwnChecks, {});
  const int line = testproc::SourceLine(
      OWN_CHECKS_SOURCE, "harness::Equal(t, std::int64_t{1}, Sum({}), \"the sum of no values\");");
  EXPECT_EQ(MaskDurations(r.out),
            "--- FAIL: TestSumOfNothing (0.XXs)\n" +
                IntegerReport(line, "TestSumOfNothing", "1", "0", "examples/own-checks/main.cpp") +
                "        \tMessages:   \tthe sum of no values\nFAIL\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

TEST(OwnChecks, FlagsWorkAsInTheProjectsPrograms) {
  const auto r = RunProgram(kOwnChecks, {"-test.v", "-test.skip=Nothing"});
  EXPECT_EQ(MaskDurations(r.out), "=== RUN   TestSum\n--- PASS: TestSum (0.XXs)\nPASS\n");
  EXPECT_EQ(r.status, 0);
  const auto listed = RunProgram(kOwnChecks, {"-test.list=."});
  EXPECT_EQ(listed.out, "TestSum\nTestSumOfNothing\n");
  EXPECT_EQ(listed.status, 0);
}

// The last frame of the trace under `heading` in `err`.
std::string_view lastFrame(std::string_view err, std::string_view heading) {
  const std::size_t start = err.find(heading);
  if (start == std::string_view::npos) return {};
  std::string_view trace = err.substr(start + heading.size());
  trace = trace.substr(0, trace.find("\n\n"));
  return trace.substr(trace.rfind('\n') + 1);
}

TEST(OwnChecks, TimeoutReportNamesTheUsersCheck) {
  const auto r = RunProgram(kConsumerChecks, {"-test.run=Hangs", "-test.timeout=100ms"});
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with(TimeoutHead("100ms") +
                                "\nrunning tests:\n\tTestHangs (0s)\n\ncheck TestHangs:\n"))
      << r.err;
  // Without debug information the check's frame names its function, and says so.
  const std::string_view check = lastFrame(r.err, "\ncheck TestHangs:\n");
  EXPECT_TRUE(check.find("# TestHangs(harness::T&) (consumer-checks+0x") !=
                  std::string_view::npos &&
              check.ends_with(": no debug information)"))
      << r.err;
  EXPECT_EQ(r.status, 2);
}

TEST(OwnChecks, ThrowIsAStop) {
  const auto r = RunProgram(kConsumerChecks, {"-test.run=Throws"});
  EXPECT_EQ(MaskDurations(r.out), "--- FAIL: TestThrows (0.XXs)\n");
  EXPECT_TRUE(r.err.starts_with(StopHead("thrown by the check"))) << r.err;
  EXPECT_EQ(r.status, 2);
}

}  // namespace
