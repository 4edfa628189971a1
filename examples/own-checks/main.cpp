// A check program of one's own: a check table over the harness, whose run takes the
// same flags and writes the same lines as day22-check's.
#include <cstdint>
#include <numeric>
#include <vector>

#include "harness/harness.hpp"

namespace {

// What the checks check.
std::int64_t Sum(const std::vector<std::int64_t>& values) {
  return std::accumulate(values.begin(), values.end(), std::int64_t{0});
}

void TestSum(harness::T& t) { harness::Equal(t, std::int64_t{6}, Sum({1, 2, 3})); }

// Fails: its report names this file and line, and the message.
void TestSumOfNothing(harness::T& t) {
  harness::Equal(t, std::int64_t{1}, Sum({}), "the sum of no values");
}

constexpr harness::Program kProgram{
    .packagePath = "example/own-checks",
    .features = {.skipFlag = true, .timeoutListsRunning = true},
};

constexpr harness::Check tests[] = {
    {"TestSum", TestSum},
    {"TestSumOfNothing", TestSumOfNothing},
};

}  // namespace

int main(int argc, char** argv) { return harness::Main(kProgram, tests, argc, argv); }
