// Where a piece of code stands in a source file, as the reports of a program name it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

namespace testproc {

// The number of the first line of the file at `path` that holds `code`.
inline int SourceLine(const std::string& path, std::string_view code) {
  std::ifstream source(path);
  std::string text;
  for (int line = 1; std::getline(source, text); ++line) {
    if (text.find(code) != std::string::npos) return line;
  }
  ADD_FAILURE() << "no line of " << path << " holds " << code;
  return 0;
}

}  // namespace testproc
