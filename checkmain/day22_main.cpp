// day22-check: runs the secret-sequence solver's checks.
#include "day22/day22.hpp"
#include "harness/harness.hpp"

namespace {

// Designators must follow the order in which the struct declares its members.
constexpr harness::Program kProgram{
    .packagePath = "quillmere2024/day22",
    .features = {.skipFlag = true,
                 .fullPathFlag = true,
                 .test2json = true,
                 .coverDirFlag = true,
                 .timeoutListsRunning = true},
};

// Nothing ties a name to its function, so change both together when renaming.
constexpr harness::Check tests[] = {
    {"TestPart1", day22::TestPart1},
    {"TestPart2", day22::TestPart2},
};

}  // namespace

int main(int argc, char** argv) { return harness::Main(kProgram, tests, argc, argv); }
