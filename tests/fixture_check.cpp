// A check program with checks that take every path the real ones never take: a
// mismatch, a stop, a hang, output, a diff of texts.
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "harness/harness.hpp"
#include "utils/utils.hpp"

namespace {

void TestPass(harness::T& t) {
  utils::Println("output", 1, "of", std::int64_t{-2});
  harness::Equal(t, std::int64_t{7}, std::int64_t{7});
}

void TestMismatch(harness::T& t) {
  utils::Println("before the mismatch");
  harness::Equal(t, std::int64_t{46}, std::int64_t{51});
  utils::Println("never written");
}

void TestTexts(harness::T& t) {
  harness::Equal(t, std::string("a\nb\nc\nd\ne\n"), std::string("a\nb\nX\nd\ne\n"), "grids differ");
}

void TestLists(harness::T& t) {
  harness::Equal(t, std::vector<std::int64_t>{1, 2, 3}, std::vector<std::int64_t>{1, 5, 3});
}

void TestStop(harness::T&) {
  utils::Println("before the stop");
  (void)utils::MustAtoi("12x");
}

void TestHang(harness::T&) {
  utils::Println("hanging");
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Prints numbered lines until the process ends, so the alarm fires mid-output.
void TestLoopPrint(harness::T&) {
  for (std::int64_t i = 0;; ++i) utils::Println("line", i);
}

// Stops after about 20ms, so that with a timeout near that the two race.
void TestLateBadNumber(harness::T&) {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  (void)utils::MustAtoi("late");
}

constexpr harness::Program kProgram{
    .packagePath = "quillmere/fixture",
    .features = harness::kAllFeatures,
};

constexpr harness::Check tests[] = {
    {"TestPass", TestPass},           {"TestMismatch", TestMismatch},
    {"TestTexts", TestTexts},         {"TestLists", TestLists},
    {"TestStop", TestStop},           {"TestHang", TestHang},
    {"TestLoopPrint", TestLoopPrint}, {"TestLateBadNumber", TestLateBadNumber},
};

}  // namespace

int main(int argc, char** argv) {
  harness::M m = harness::MainStart(kProgram, tests, {}, {}, {});
  return m.Run(argc, argv);
}
