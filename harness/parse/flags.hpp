// The command line of a check program: one table of flags, their parsing and the
// usage list. Flags are written "-name", "--name", "-name=value" or, for flags
// that are not boolean, "-name value"; parsing stops at the first argument that
// is not a flag, or after "--".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "harness/parse/duration.hpp"
#include "harness/parse/program.hpp"
#include "utils/result.hpp"

namespace harness {

enum class Verbosity { quiet, verbose, test2json };

struct Shuffle {
  enum class Mode { off, on, seed };
  Mode mode = Mode::off;
  std::int64_t seed = 0;

  bool operator==(const Shuffle&) const = default;
};

// The values of the flags that the runner acts on.
struct Settings {
  std::string run, skip, list;
  Verbosity verbosity = Verbosity::quiet;
  std::uint64_t count = 1;
  bool failFast = false;
  Duration timeout{0};
  Shuffle shuffle;
  bool fullPath = false;

  bool operator==(const Settings&) const = default;
};

// What the command line asks for: the usage list, or a run with these settings.
struct Flags {
  bool help = false;
  Settings settings;
};

// Reads `args` (without the program name) against the flags that `features` allows.
// An error's text is the line that says what is wrong, without a newline.
utils::Result<Flags> ParseFlags(std::span<const std::string_view> args, const Features& features);

// The usage list: "Usage of <program>:" and every flag with its help text.
std::string Usage(std::string_view program, const Features& features);

}  // namespace harness
