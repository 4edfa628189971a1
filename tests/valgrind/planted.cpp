// A test-only program that hands bytes nothing wrote to RE2 and to the project's own
// code, so that memcheck, run with memcheck.supp, must report each such read: the
// suppressions hide RE2's deliberate reads, not a read of data it was given.
//   planted clean    compiles patterns and matches names, all written: no error
//   planted name     matches a pattern against a name never written
//   planted pattern  compiles a pattern never written
//   planted own      reads a number from bytes never written, with utils::ParseInt
#include <cstddef>
#include <memory>
#include <string_view>

#include "harness/parse/pattern.hpp"
#include "utils/atoi.hpp"

namespace {

// The patterns and names that reach RE2's compiler and its DFA's search loop.
bool clean() {
  bool matched = false;
  for (const std::string_view text : {"Part[12]$", "^(?i)testpart2$", "\\bPart", "(a*)*b"}) {
    const utils::Result<harness::Pattern> pattern = harness::Pattern::Compile(text);
    if (pattern.err) return false;
    matched = pattern.value.Matches("TestPart1") || pattern.value.Matches("TestPart2") || matched;
  }
  return matched;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string_view mode = argv[1];
  constexpr std::size_t kSize = 16;
  const std::unique_ptr<char[]> unwritten = std::make_unique_for_overwrite<char[]>(kSize);
  const std::string_view bytes(unwritten.get(), kSize);
  if (mode == "clean") return clean() ? 0 : 1;
  if (mode == "name") {
    const utils::Result<harness::Pattern> pattern = harness::Pattern::Compile("Part[12]$");
    return !pattern.err && pattern.value.Matches(bytes) ? 1 : 0;
  }
  if (mode == "pattern") return harness::Pattern::Compile(bytes).err ? 0 : 1;
  if (mode == "own") return utils::ParseInt(bytes).err ? 0 : 1;
  return 2;
}
