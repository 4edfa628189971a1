// day16-check: runs the beam solver's checks.
#include "day16/day16.hpp"
#include "harness/harness.hpp"

namespace {

// No feature is set here, so each keeps its default.
constexpr harness::Program kProgram{.packagePath = "quillmere2023/day16", .features = {}};

constexpr harness::Check tests[] = {
    {"TestPart1", day16::TestPart1},
    {"TestPart2", day16::TestPart2},
};

}  // namespace

// The harness's result becomes the exit status.
int main(int argc, char** argv) { return harness::Main(kProgram, tests, argc, argv); }
