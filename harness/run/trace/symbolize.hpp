// What the program's debug information says about a code address: the function it
// lies in and its source line, with the calls inlined there.
#pragma once

#include <string>
#include <vector>

namespace harness {

struct SourceCall {
  std::string function;  // demangled; empty where unknown
  std::string file;      // empty where unknown
  int line = 0;          // 0 where unknown
};

// The calls at `pc`, innermost first: those inlined at that address, then the
// function that holds them. At least one entry, whose fields may all be unknown.
std::vector<SourceCall> Symbolize(const void* pc);

}  // namespace harness
