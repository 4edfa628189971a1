// The consumer project's check program: a check on its own libraries that passes, one
// that hangs until the timeout, and one that throws.
#include <chrono>
#include <stdexcept>
#include <thread>

#include "harness/harness.hpp"
#include "solve.hpp"

namespace {

void TestAnswer(harness::T& t) { harness::Equal(t, 42, consumer::Answer()); }

void TestHangs(harness::T&) {
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void TestThrows(harness::T&) { throw std::runtime_error("thrown by the check"); }

constexpr harness::Program kProgram{
    .packagePath = "consumer",
    .features = {.timeoutListsRunning = true},
};

constexpr harness::Check tests[] = {
    {"TestAnswer", TestAnswer},
    {"TestHangs", TestHangs},
    {"TestThrows", TestThrows},
};

}  // namespace

int main(int argc, char** argv) { return harness::Main(kProgram, tests, argc, argv); }
