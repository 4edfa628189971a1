// Internal to solve: the options of a solve program and its usage text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "solve/solve.hpp"
#include "utils/result.hpp"

namespace solve {

struct Options {
  bool help = false;
  bool version = false;
  std::optional<int> part;           // only this part; both when absent
  std::optional<std::string> trace;  // where the trace goes, "-" for standard output
  bool explain = false;              // the parts' explanations after the answers
  std::size_t threads = 0;           // the solvers' threads; 0 for one a CPU
  std::string file = "-";            // the input, "-" for standard input
};

// The options in `args`, the command line after the program's name: options as
// `--name value` or `--name=value`, `-h`, at most one FILE anywhere, and after `--`
// only FILE. A later option overrides an earlier one; --help and --version end the
// reading. The error says what is wrong, such as `unknown option "--x"`.
[[nodiscard]] utils::Result<Options> ParseOptions(const Program& program,
                                                  std::span<const std::string_view> args);

// The text that --help prints.
[[nodiscard]] std::string Usage(const Program& program);

}  // namespace solve
