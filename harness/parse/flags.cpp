/*
 * Turns command line arguments into Settings through one constant table, from which the usage text
 * is also built. ParseFlags splits an argument into name and value, findFlag picks the row,
 * parseValue checks the text by the row's Kind, and the row's store writes the result into
 * Settings. Rows without a store are still checked, so a malformed value fails even where it has
 * no effect. The first error ends parsing and discards the settings gathered so far.
 */
#include "harness/parse/flags.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <variant>

#include "utils/atoi.hpp"
#include "utils/quote.hpp"

namespace harness {
namespace {

// Selects the branch of parseValue and so the alternative of Value that comes back. integer,
// intList and runLength are checked but come back as text, so a store for such a row would need a
// string member.
enum class Kind {
  boolean,    // true or false; alone means true
  verbosity,  // a boolean, or "test2json" where the program has that mode
  text,       // any text: a pattern, a file or a directory
  count,      // an unsigned decimal integer
  integer,    // a signed decimal integer
  intList,    // comma-separated integers
  duration,   // such as 1m30s
  runLength,  // a duration, or a number of runs such as 100x
  shuffle,    // "off", "on" or an integer seed
};

using Value = std::variant<bool, std::string_view, std::uint64_t, Duration, Shuffle, Verbosity>;

// defaultText is only printed by Usage; the value in force when a flag is absent is the
// initializer in Settings. Change both together: test.count shows "1" and Settings::count starts
// at 1.
struct FlagDef {
  std::string_view name;
  Kind kind;
  std::string_view argName;  // shown in the usage list after the name
  std::string_view defaultText;
  std::string_view help;
  bool Features::*onlyWith = nullptr;                // present only where this feature is on
  void (*store)(Settings&, const Value&) = nullptr;  // accepted but unused when null
};

// What the usage list says of a flag whose value is read and then dropped.
constexpr std::string_view kNoEffect = " (accepted; has no effect in these programs)";

// The unary plus turns the captureless lambda into a plain function pointer, which is what
// FlagDef::store holds. The row's Kind must produce the member's type: pairing, say, Kind::count
// with a bool member compiles, but std::get then throws std::bad_variant_access.
template <auto Field>
constexpr auto storeInto = +[](Settings& s, const Value& v) {
  using Member = std::remove_reference_t<decltype(s.*Field)>;
  // Value carries text as a view into the arguments; the setting takes its own copy and so does
  // not depend on their lifetime.
  if constexpr (std::is_same_v<Member, std::string>) {
    s.*Field = std::string(std::get<std::string_view>(v));
  } else {
    s.*Field = std::get<Member>(v);
  }
};

// Every flag the programs accept, sorted by name as the usage list shows them.
constexpr std::array kFlags{
    FlagDef{"test.bench", Kind::text, "regexp", "", "run the benchmarks that match"},
    FlagDef{"test.benchmem", Kind::boolean, "", "", "report memory allocations of benchmarks"},
    FlagDef{"test.benchtime", Kind::runLength, "d", "1s",
            "run each benchmark for duration d or N times as Nx"},
    FlagDef{"test.blockprofile", Kind::text, "file", "", "write a blocking profile to file"},
    FlagDef{"test.blockprofilerate", Kind::integer, "rate", "1",
            "sampling rate of the blocking profile"},
    FlagDef{"test.count", Kind::count, "n", "1", "run the check table n times in a row", nullptr,
            storeInto<&Settings::count>},
    FlagDef{"test.coverdir", Kind::text, "dir", "", "write coverage data files to dir",
            &Features::coverDirFlag},
    FlagDef{"test.coverprofile", Kind::text, "file", "", "write a coverage profile to file"},
    FlagDef{"test.cpu", Kind::intList, "list", "",
            "comma-separated list of CPU counts to run with"},
    FlagDef{"test.cpuprofile", Kind::text, "file", "", "write a CPU profile to file"},
    FlagDef{"test.failfast", Kind::boolean, "", "",
            "start no further check after a check has failed", nullptr,
            storeInto<&Settings::failFast>},
    FlagDef{"test.fullpath", Kind::boolean, "", "", "name source files by full path in logged text",
            &Features::fullPathFlag, storeInto<&Settings::fullPath>},
    FlagDef{"test.fuzz", Kind::text, "regexp", "", "fuzz the target that matches"},
    FlagDef{"test.fuzzcachedir", Kind::text, "dir", "", "directory for the fuzzing cache"},
    FlagDef{"test.fuzzminimizetime", Kind::runLength, "d", "60s",
            "time to spend minimizing a fuzz failure"},
    FlagDef{"test.fuzztime", Kind::runLength, "d", "", "time to spend fuzzing"},
    FlagDef{"test.fuzzworker", Kind::boolean, "", "", "run as a fuzzing worker"},
    FlagDef{"test.list", Kind::text, "regexp", "", "list the checks that match, run nothing",
            nullptr, storeInto<&Settings::list>},
    FlagDef{"test.memprofile", Kind::text, "file", "", "write a memory profile to file"},
    FlagDef{"test.memprofilerate", Kind::integer, "rate", "",
            "sampling rate of the memory profile"},
    FlagDef{"test.mutexprofile", Kind::text, "file", "",
            "write a mutex contention profile to file"},
    FlagDef{"test.mutexprofilefraction", Kind::integer, "n", "1",
            "sample 1 in n mutex contention events"},
    FlagDef{"test.outputdir", Kind::text, "dir", "", "write profiles to dir"},
    FlagDef{"test.paniconexit0", Kind::boolean, "", "",
            "treat an exit with status 0 inside a check as a stop"},
    FlagDef{"test.parallel", Kind::integer, "n", "", "run at most n checks in parallel"},
    FlagDef{"test.run", Kind::text, "regexp", "", "run only the checks whose names match", nullptr,
            storeInto<&Settings::run>},
    FlagDef{"test.short", Kind::boolean, "", "", "ask long-running checks to be brief"},
    FlagDef{"test.shuffle", Kind::shuffle, "\"on\"|\"off\"|seed", "off",
            "reorder the checks, from the given seed or, for on, from the clock", nullptr,
            storeInto<&Settings::shuffle>},
    FlagDef{"test.skip", Kind::text, "regexp", "", "do not run the checks whose names match",
            &Features::skipFlag, storeInto<&Settings::skip>},
    FlagDef{"test.testlogfile", Kind::text, "file", "", "write a log of the run to file"},
    FlagDef{"test.timeout", Kind::duration, "d", "0s",
            "stop the whole run after duration d (0 or less: no limit)", nullptr,
            storeInto<&Settings::timeout>},
    FlagDef{"test.trace", Kind::text, "file", "", "write an execution trace to file"},
    FlagDef{"test.v", Kind::verbosity, "", "",
            "verbose: write a line as each check starts and ends", nullptr,
            storeInto<&Settings::verbosity>},
};

// A flag whose feature is off is treated as nonexistent: ParseFlags reports it as not defined and
// Usage leaves it out.
bool available(const FlagDef& def, const Features& features) {
  return def.onlyWith == nullptr || features.*(def.onlyWith);
}

const FlagDef* findFlag(std::string_view name, const Features& features) {
  for (const FlagDef& def : kFlags) {
    if (def.name == name && available(def, features)) return &def;
  }
  return nullptr;
}

using Parsed = utils::Result<Value>;

// Accepts exactly these spellings, so "yes" or "tRUE" is an error. A failure still carries false,
// which lets the verbosity case read the bool before anyone looks at the error.
Parsed parseBool(std::string_view s) {
  static constexpr std::array<std::string_view, 6> kTrue{"1", "t", "T", "true", "TRUE", "True"};
  static constexpr std::array<std::string_view, 6> kFalse{"0", "f", "F", "false", "FALSE", "False"};
  if (std::ranges::find(kTrue, s) != kTrue.end()) return {true, std::nullopt};
  if (std::ranges::find(kFalse, s) != kFalse.end()) return {false, std::nullopt};
  return {false, utils::ParseError("ParseBool", s, "invalid syntax")};
}

Parsed parseCount(std::string_view s) {
  const utils::ParseUintResult n = utils::ParseUint(s);
  return {n.value, n.err};
}

Parsed parseValue(Kind kind, std::string_view s, const Features& features) {
  switch (kind) {
    case Kind::boolean:
      return parseBool(s);
    case Kind::verbosity: {
      if (features.test2json && s == "test2json") return {Verbosity::test2json, std::nullopt};
      const Parsed b = parseBool(s);
      return {std::get<bool>(b.value) ? Verbosity::verbose : Verbosity::quiet, b.err};
    }
    case Kind::text:
      return {s, std::nullopt};
    case Kind::count:
      return parseCount(s);
    case Kind::integer:
      return {s, utils::ParseInt(s).err};
    case Kind::intList: {
      // Each pass checks the piece up to the next comma: "1,2,4" is read as 1, then 2, then 4.
      // With no comma left, find gives npos, substr takes the whole rest, and the loop returns
      // after checking it.
      for (std::string_view rest = s;;) {
        const std::size_t comma = rest.find(',');
        if (auto err = utils::ParseInt(rest.substr(0, comma)).err) return {s, std::move(err)};
        if (comma == std::string_view::npos) return {s, std::nullopt};
        rest.remove_prefix(comma + 1);
      }
    }
    case Kind::duration: {
      const DurationResult d = ParseDuration(s);
      return {d.value, d.err};
    }
    case Kind::runLength: {
      // "100x" is checked as the count 100. A lone "x" is too short for this branch, and text
      // whose front part is not a count falls through, so the error reported is ParseDuration's.
      if (s.size() > 1 && s.back() == 'x') {
        const Parsed n = parseCount(s.substr(0, s.size() - 1));
        if (!n.err) return {s, std::nullopt};
      }
      return {s, ParseDuration(s).err};
    }
    case Kind::shuffle: {
      if (s == "off") return {Shuffle{}, std::nullopt};
      if (s == "on") return {Shuffle{Shuffle::Mode::on, 0}, std::nullopt};
      const utils::ParseIntResult seed = utils::ParseInt(s);
      if (seed.err) return {Shuffle{}, utils::Error{R"(want "off", "on" or an integer seed)"}};
      return {Shuffle{Shuffle::Mode::seed, seed.value}, std::nullopt};
    }
  }
  // Reached only by a Kind value that matches no enumerator, since every case above returns.
  return {s, utils::Error{"unknown kind of flag"}};
}

// Pairs the message with default Flags, so values stored before the error do not reach the caller.
utils::Result<Flags> failure(std::string message) { return {{}, utils::Error{std::move(message)}}; }

}  // namespace

utils::Result<Flags> ParseFlags(std::span<const std::string_view> args, const Features& features) {
  utils::Result<Flags> outcome;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') break;
    const std::size_t minuses = arg[1] == '-' ? 2 : 1;
    if (minuses == 2 && arg.size() == 2) break;  // "--" ends the flags
    std::string_view name = arg.substr(minuses);
    // Rejects a third minus and a missing name, as in "---v" and "-=1".
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return failure("bad flag syntax: " + std::string(arg));
    }
    std::optional<std::string_view> value;
    // Splits at the first '=', so "-test.run=a=b" has the value "a=b". "-test.run=" yields an
    // empty value, which differs from none: the next argument is not taken in its place.
    if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const FlagDef* def = findFlag(name, features);
    if (def == nullptr) {
      // Tried only after the table has no such name. It returns at once, so later arguments go
      // unchecked, while an error in an earlier one has already been returned.
      if (name == "help" || name == "h") return {Flags{.help = true, .settings = {}}, std::nullopt};
      return failure("flag provided but not defined: -" + std::string(name));
    }

    Parsed parsed;
    // These kinds do not take the next argument as their value: in "-test.v false" the flag
    // becomes verbose and "false" ends the flags. Turning it off needs "-test.v=false".
    if (def->kind == Kind::boolean || def->kind == Kind::verbosity) {
      parsed = parseValue(def->kind, value.value_or("true"), features);
      if (parsed.err && value) {
        return failure("invalid boolean value " + utils::Quote(*value) + " for -" +
                       std::string(name) + ": " + parsed.err->text);
      }
      if (parsed.err) {
        return failure("invalid boolean flag " + std::string(name) + ": " + parsed.err->text);
      }
    } else {
      // The next argument is taken even if it starts with a minus: "-test.run -test.v" sets the
      // pattern to "-test.v". Advancing i keeps the loop from reading it again as a flag.
      if (!value && i + 1 < args.size()) value = args[++i];
      if (!value) return failure("flag needs an argument: -" + std::string(name));
      parsed = parseValue(def->kind, *value, features);
      if (parsed.err) {
        return failure("invalid value " + utils::Quote(*value) + " for flag -" + std::string(name) +
                       ": " + parsed.err->text);
      }
    }
    // A repeated flag overwrites the earlier value: "-test.count=2 -test.count=3" leaves 3.
    if (def->store != nullptr) def->store(outcome.value.settings, parsed.value);
  }
  return outcome;
}

std::string Usage(std::string_view program, const Features& features) {
  std::string out = "Usage of " + std::string(program) + ":\n";
  for (const FlagDef& def : kFlags) {
    if (!available(def, features)) continue;
    out += "  -";
    out += def.name;
    // For test.count this gives "  -test.count n", then an indented line with the help text and "
    // (default 1)".
    if (!def.argName.empty()) out += " " + std::string(def.argName);
    out += "\n    \t";
    out += def.help;
    if (def.kind == Kind::verbosity && features.test2json) out += " (or test2json)";
    if (def.store == nullptr) out += kNoEffect;
    if (!def.defaultText.empty()) out += " (default " + std::string(def.defaultText) + ")";
    out += "\n";
  }
  return out;
}

}  // namespace harness
