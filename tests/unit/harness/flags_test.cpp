// The command line: every flag's values, the refusals and the usage list.
#include "harness/parse/flags.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// Whole settings in a failure message, field by field.
void PrintTo(const Settings& s, std::ostream* os) {
  *os << "{run=" << testing::PrintToString(s.run) << " skip=" << testing::PrintToString(s.skip)
      << " list=" << testing::PrintToString(s.list)
      << " verbosity=" << static_cast<int>(s.verbosity) << " count=" << s.count
      << " failFast=" << s.failFast << " timeout=" << s.timeout.count() << "ns"
      << " shuffle=" << static_cast<int>(s.shuffle.mode) << "/" << s.shuffle.seed
      << " fullPath=" << s.fullPath << "}";
}

}  // namespace harness

namespace {

using harness::Features;
using harness::Flags;
using harness::ParseFlags;
using harness::Settings;
using harness::Shuffle;
using harness::Verbosity;
using namespace std::chrono_literals;

// With no feature on, the parser treats -test.skip, -test.fullpath and -test.coverdir as undefined
// and refuses test2json as a value of -test.v.
constexpr Features kNone{};
constexpr Features kAll = harness::kAllFeatures;

utils::Result<Flags> parse(const std::vector<std::string_view>& args,
                           const Features& features = kAll) {
  return ParseFlags(args, features);
}

// Serves only to label a case in a failure trace. It adds no quotes, so a value given in its own
// argument looks like any other word there.
std::string join(const std::vector<std::string_view>& args) {
  std::string out;
  for (const std::string_view a : args) out += (out.empty() ? "" : " ") + std::string(a);
  return out;
}

// The defaults, written out: what a run without flags does.
TEST(ParseFlags, NoFlagsGiveTheDefaults) {
  const utils::Result<Flags> got = parse({});
  ASSERT_FALSE(got.err) << got.err->text;
  // Other tests build what they expect from a default Settings, so a changed default would move
  // both sides of their comparison together. The values are spelled out here so that such a change
  // fails.
  EXPECT_EQ(got.value.settings, (Settings{.run = "",
                                          .skip = "",
                                          .list = "",
                                          .verbosity = Verbosity::quiet,
                                          .count = 1,
                                          .failFast = false,
                                          .timeout = 0ns,
                                          .shuffle = {.mode = Shuffle::Mode::off, .seed = 0},
                                          .fullPath = false}));
}

struct Accepted {
  std::vector<std::string_view> args;
  // A plain function pointer is enough because the lambdas in the table capture nothing. Each
  // edits a Settings that starts from the defaults; an empty body means that the arguments must
  // leave the defaults as they are.
  void (*change)(Settings&);  // what the arguments change from the defaults
};

// How the arguments are read, and what reaches the runner's settings.
TEST(ParseFlags, ReadsTheValuesTheRunnerActsOn) {
  // The value begins after the first "=", so "-test.run=a=b" gives "a=b". A flag that needs a
  // value takes the next argument whatever it looks like: after "-test.run" the word "-test.v"
  // becomes the pattern and verbosity stays quiet. A boolean never takes the next argument: in
  // "-test.v false -test.failfast" the word "false" is the first argument that is no flag, so
  // reading ends there with verbose on and failFast still off. When a flag is repeated, the last
  // value wins.
  const std::vector<Accepted> cases{
      // Forms of writing a flag and its value.
      {{"-test.run=Part2"}, [](Settings& s) { s.run = "Part2"; }},
      {{"--test.run=Part2"}, [](Settings& s) { s.run = "Part2"; }},
      {{"-test.run", "Part2"}, [](Settings& s) { s.run = "Part2"; }},
      {{"--test.run", "Part2"}, [](Settings& s) { s.run = "Part2"; }},
      {{"-test.run="}, [](Settings&) {}},
      {{"-test.run=a=b"}, [](Settings& s) { s.run = "a=b"; }},
      {{"-test.run", "-test.v"}, [](Settings& s) { s.run = "-test.v"; }},
      {{"-test.run=a", "-test.run=b"}, [](Settings& s) { s.run = "b"; }},
      {{"-test.v"}, [](Settings& s) { s.verbosity = Verbosity::verbose; }},
      {{"--test.failfast"}, [](Settings& s) { s.failFast = true; }},
      {{"-test.v", "-test.v=false"}, [](Settings&) {}},
      // Reading stops at the first argument that is not a flag, and after "--".
      {{"Part2", "-test.v"}, [](Settings&) {}},
      {{"-test.failfast", "Part2", "-test.v"}, [](Settings& s) { s.failFast = true; }},
      {{"-test.v", "false", "-test.failfast"},
       [](Settings& s) { s.verbosity = Verbosity::verbose; }},
      {{"-test.failfast", "--", "-test.v"}, [](Settings& s) { s.failFast = true; }},
      {{"--", "-test.bogus"}, [](Settings&) {}},
      {{"-", "-test.v"}, [](Settings&) {}},
      // Each setting.
      {{"-test.skip=Part1"}, [](Settings& s) { s.skip = "Part1"; }},
      {{"-test.list", "."}, [](Settings& s) { s.list = "."; }},
      {{"-test.v=test2json"}, [](Settings& s) { s.verbosity = Verbosity::test2json; }},
      {{"-test.count=0"}, [](Settings& s) { s.count = 0; }},
      {{"-test.count", "7"}, [](Settings& s) { s.count = 7; }},
      {{"-test.count=18446744073709551615"}, [](Settings& s) { s.count = UINT64_MAX; }},
      {{"-test.failfast=false"}, [](Settings&) {}},
      {{"-test.timeout=1m30s"}, [](Settings& s) { s.timeout = 90s; }},
      {{"-test.timeout", "300ms"}, [](Settings& s) { s.timeout = 300ms; }},
      {{"-test.timeout=-1s"}, [](Settings& s) { s.timeout = -1s; }},
      {{"-test.shuffle=off"}, [](Settings&) {}},
      {{"-test.shuffle=on"},
       [](Settings& s) {
         // The seed stays 0 when shuffling is merely switched on. The mode is what separates this
         // from an explicit seed of 0, so code that reads the seed has to look at the mode first.
         s.shuffle = {Shuffle::Mode::on, 0};
       }},
      {{"-test.shuffle", "42"},
       [](Settings& s) {
         s.shuffle = {Shuffle::Mode::seed, 42};
       }},
      {{"-test.shuffle=-7"},
       [](Settings& s) {
         s.shuffle = {Shuffle::Mode::seed, -7};
       }},
      {{"-test.shuffle=0"},
       [](Settings& s) {
         // Zero is a seed like any other and must not be taken for "no seed given": the mode
         // becomes seed, not on.
         s.shuffle = {Shuffle::Mode::seed, 0};
       }},
      {{"-test.shuffle=-9223372036854775808"},
       [](Settings& s) {
         // Seeds cover the full signed 64-bit range. This is its lowest value and the case after
         // it the highest; one more, 9223372036854775808, is among the refusals below.
         s.shuffle = {Shuffle::Mode::seed, INT64_MIN};
       }},
      {{"-test.shuffle=9223372036854775807"},
       [](Settings& s) {
         s.shuffle = {Shuffle::Mode::seed, INT64_MAX};
       }},
      {{"-test.shuffle=5", "-test.shuffle=off"}, [](Settings&) {}},
      {{"-test.fullpath"}, [](Settings& s) { s.fullPath = true; }},
      {{"-test.run=X", "-test.count=3", "-test.v", "-test.failfast", "-test.shuffle=5"},
       [](Settings& s) {
         // Five flags in one command line must each reach their own field without disturbing the
         // others, whatever order they come in.
         s.run = "X";
         s.verbosity = Verbosity::verbose;
         s.count = 3;
         s.failFast = true;
         s.shuffle = {Shuffle::Mode::seed, 5};
       }},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(join(c.args));
    const utils::Result<Flags> got = parse(c.args);
    ASSERT_FALSE(got.err) << got.err->text;
    // Comparing the whole struct, and not just the field a case is about, also catches a flag that
    // changes a setting it should leave alone.
    Settings want;
    c.change(want);
    EXPECT_EQ(got.value.settings, want);
  }
}

// These twelve spellings include no mixed forms beyond "True" and "False". Words such as "yes" and
// the empty value are covered by the refusals.
TEST(ParseFlags, BooleanValues) {
  const std::vector<std::pair<std::string_view, bool>> values{
      {"1", true},    {"0", false},     {"t", true},    {"f", false},
      {"T", true},    {"F", false},     {"true", true}, {"false", false},
      {"TRUE", true}, {"FALSE", false}, {"True", true}, {"False", false},
  };
  for (const auto& [text, value] : values) {
    SCOPED_TRACE(text);
    // A false value starts from true, so that it has to be read to come out right.
    std::vector<std::string> args;
    // Without these a false value would prove nothing, since all three settings are off by
    // default. It also relies on a later flag overriding an earlier one. For a true value the list
    // stays empty, and the defaults are already the opposite.
    if (!value) args = {"-test.failfast", "-test.v", "-test.fullpath"};
    // Both the one-dash and the two-dash form are used, so the spellings are tried with each.
    for (const std::string_view flag : {"-test.failfast=", "-test.v=", "--test.fullpath="}) {
      args.push_back(std::string(flag) + std::string(text));
    }
    // The views are made only once args is complete. Appending a string can move the ones before
    // it, and a view taken earlier would then point at storage that is gone.
    const utils::Result<Flags> got = parse(std::vector<std::string_view>(args.begin(), args.end()));
    ASSERT_FALSE(got.err) << got.err->text;
    EXPECT_EQ(got.value.settings.failFast, value);
    // Verbosity has more than two levels, so the boolean has to be mapped: true gives verbose and
    // false goes back to quiet, not merely to something other than verbose.
    EXPECT_EQ(got.value.settings.verbosity, value ? Verbosity::verbose : Verbosity::quiet);
    EXPECT_EQ(got.value.settings.fullPath, value);
  }
}

// The features belong to the case because the same arguments can be fine with one set and refused
// with another, as "-test.v=test2json" is.
struct Refused {
  std::vector<std::string_view> args;
  Features features;
  std::string_view message;
};

// The whole line, reasons included: users and scripts read these byte for byte.
TEST(ParseFlags, RefusesWithTheLineThatSaysWhy) {
  // Messages name a flag with one dash even if it was written with two: "--test.bogus=1" is
  // reported as "-test.bogus". Bad syntax comes before range, so "99999999999999999999x" is
  // invalid syntax although its digits alone would overflow. For a list such as "1,x" the outer
  // quotes hold the whole value and the inner ones only the element that failed. A -test.benchtime
  // that ends in x but has too large a count gets the reason of the duration reader. Booleans have
  // a wording of their own, without the word "flag" before the name.
  const std::vector<Refused> cases{
      {{"---x"}, kAll, "bad flag syntax: ---x"},
      {{"-=1"}, kAll, "bad flag syntax: -=1"},
      {{"--=x"}, kAll, "bad flag syntax: --=x"},
      {{"-test.bogus"}, kAll, "flag provided but not defined: -test.bogus"},
      {{"-test.v", "--test.bogus=1", "-test.run=x"},
       kAll,
       "flag provided but not defined: -test.bogus"},
      {{"-test.skip=Part1"}, kNone, "flag provided but not defined: -test.skip"},
      {{"-test.fullpath"}, kNone, "flag provided but not defined: -test.fullpath"},
      {{"-test.coverdir=out"}, kNone, "flag provided but not defined: -test.coverdir"},
      {{"-test.run"}, kAll, "flag needs an argument: -test.run"},
      {{"-test.v", "--test.count"}, kAll, "flag needs an argument: -test.count"},
      {{"-test.count=abc"},
       kAll,
       R"(invalid value "abc" for flag -test.count: ParseUint: parsing "abc": invalid syntax)"},
      {{"-test.count", "abc"},
       kAll,
       R"(invalid value "abc" for flag -test.count: ParseUint: parsing "abc": invalid syntax)"},
      {{"-test.count=-1"},
       kAll,
       R"(invalid value "-1" for flag -test.count: ParseUint: parsing "-1": invalid syntax)"},
      {{"-test.count=+1"},
       kAll,
       R"(invalid value "+1" for flag -test.count: ParseUint: parsing "+1": invalid syntax)"},
      {{"-test.count=18446744073709551616"},
       kAll,
       R"(invalid value "18446744073709551616" for flag -test.count: )"
       R"(ParseUint: parsing "18446744073709551616": value out of range)"},
      {{"-test.count=99999999999999999999x"},
       kAll,
       R"(invalid value "99999999999999999999x" for flag -test.count: )"
       R"(ParseUint: parsing "99999999999999999999x": invalid syntax)"},
      {{"-test.count="},
       kAll,
       R"(invalid value "" for flag -test.count: ParseUint: parsing "": invalid syntax)"},
      {{"-test.count=a\"b"},
       kAll,
       R"(invalid value "a\"b" for flag -test.count: ParseUint: parsing "a\"b": invalid syntax)"},
      {{"-test.timeout=5x"},
       kAll,
       R"(invalid value "5x" for flag -test.timeout: ParseDuration: unknown unit "x" in duration "5x")"},
      {{"-test.timeout=5"},
       kAll,
       R"(invalid value "5" for flag -test.timeout: ParseDuration: missing unit in duration "5")"},
      {{"-test.timeout=99999999999999999999h"},
       kAll,
       R"(invalid value "99999999999999999999h" for flag -test.timeout: )"
       R"(ParseDuration: invalid duration "99999999999999999999h")"},
      {{"-test.shuffle=maybe"},
       kAll,
       R"(invalid value "maybe" for flag -test.shuffle: want "off", "on" or an integer seed)"},
      {{"-test.shuffle=9223372036854775808"},
       kAll,
       R"(invalid value "9223372036854775808" for flag -test.shuffle: )"
       R"(want "off", "on" or an integer seed)"},
      {{"-test.shuffle=ON"},
       kAll,
       R"(invalid value "ON" for flag -test.shuffle: want "off", "on" or an integer seed)"},
      {{"-test.cpu=1,x"},
       kAll,
       R"(invalid value "1,x" for flag -test.cpu: ParseInt: parsing "x": invalid syntax)"},
      {{"-test.cpu=1,"},
       kAll,
       R"(invalid value "1," for flag -test.cpu: ParseInt: parsing "": invalid syntax)"},
      {{"-test.parallel=x"},
       kAll,
       R"(invalid value "x" for flag -test.parallel: ParseInt: parsing "x": invalid syntax)"},
      {{"-test.memprofilerate=9223372036854775808"},
       kAll,
       R"(invalid value "9223372036854775808" for flag -test.memprofilerate: )"
       R"(ParseInt: parsing "9223372036854775808": value out of range)"},
      {{"-test.benchtime=100y"},
       kAll,
       R"(invalid value "100y" for flag -test.benchtime: )"
       R"(ParseDuration: unknown unit "y" in duration "100y")"},
      {{"-test.benchtime=99999999999999999999x"},
       kAll,
       R"(invalid value "99999999999999999999x" for flag -test.benchtime: )"
       R"(ParseDuration: unknown unit "x" in duration "99999999999999999999x")"},
      {{"-test.v=maybe"},
       kAll,
       R"(invalid boolean value "maybe" for -test.v: ParseBool: parsing "maybe": invalid syntax)"},
      {{"-test.v=test2json"},
       kNone,
       R"(invalid boolean value "test2json" for -test.v: )"
       R"(ParseBool: parsing "test2json": invalid syntax)"},
      {{"-test.failfast=yes"},
       kAll,
       R"(invalid boolean value "yes" for -test.failfast: ParseBool: parsing "yes": invalid syntax)"},
      {{"-test.failfast="},
       kAll,
       R"(invalid boolean value "" for -test.failfast: ParseBool: parsing "": invalid syntax)"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(join(c.args));
    const utils::Result<Flags> got = parse(c.args, c.features);
    // This has to be an ASSERT: the next line dereferences err, which would be empty if the
    // arguments were accepted.
    ASSERT_TRUE(got.err);
    EXPECT_EQ(got.err->text, c.message);
  }
}

// A request for help is a result and not an error, so the caller has to look at help as well as
// err. Reading also ends at it: in the last case "-test.bogus" follows "-h" and would be refused
// if it were still read.
TEST(ParseFlags, HelpAsksForTheUsageList) {
  const std::vector<std::vector<std::string_view>> cases{
      {"-h"}, {"-help"}, {"--help"}, {"--h"}, {"-test.v", "-h", "-test.bogus"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(join(args));
    // Without features, so that help is shown not to depend on any of them.
    const utils::Result<Flags> got = parse(args, kNone);
    EXPECT_FALSE(got.err);
    EXPECT_TRUE(got.value.help);
  }
}

// Being accepted is half of the rule; the other half is that the settings stay equal to the
// defaults. -test.benchtime and -test.fuzztime take either a count such as "100x" or a duration
// such as "2s".
TEST(ParseFlags, AcceptsTheFlagsItDoesNotActOn) {
  const std::vector<std::vector<std::string_view>> cases{
      {"-test.short"},
      {"-test.cpu=1,2,4"},
      {"-test.cpu", "1"},
      {"-test.parallel=4"},
      {"-test.bench=."},
      {"-test.benchmem"},
      {"-test.benchtime=100x"},
      {"-test.benchtime=2s"},
      {"-test.fuzz=Fuzz"},
      {"-test.fuzztime=10s"},
      {"-test.fuzztime=50x"},
      {"-test.fuzzminimizetime=5s"},
      {"-test.fuzzcachedir=/tmp/cache"},
      {"-test.fuzzworker"},
      {"-test.cpuprofile=cpu.out"},
      {"-test.memprofile=mem.out"},
      {"-test.memprofilerate=512"},
      {"-test.blockprofile=block.out"},
      {"-test.blockprofilerate=1"},
      {"-test.mutexprofile=mutex.out"},
      {"-test.mutexprofilefraction=1"},
      {"-test.trace=trace.out"},
      {"-test.outputdir=/tmp"},
      {"-test.coverprofile=c.out"},
      {"-test.testlogfile=log"},
      {"-test.paniconexit0"},
      {"-test.coverdir=cover"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(join(args));
    const utils::Result<Flags> got = parse(args);
    ASSERT_FALSE(got.err) << got.err->text;
    EXPECT_EQ(got.value.settings, Settings());
  }
  // A value in the next argument is taken, and a boolean takes none; the flag after
  // each is still read.
  const utils::Result<Flags> got =
      parse({"-test.cpu", "1,2", "-test.short", "-test.bench", ".", "-test.v"});
  ASSERT_FALSE(got.err) << got.err->text;
  // Verbose is reached only if each flag before it took the right number of arguments. Had "1,2"
  // or "." been left over, it would have been the first argument that is no flag and ended the
  // reading. Had -test.short taken a value, it would have swallowed "-test.bench" and left "." to
  // do the same.
  EXPECT_EQ(got.value.settings.verbosity, Verbosity::verbose);
}

// The entries of a usage list: each flag's name, from a line that begins "  -name",
// with the help text on the line after it.
std::map<std::string, std::string> usageEntries(const std::string& usage) {
  std::map<std::string, std::string> entries;
  // The newline in the search text ties the match to the start of a line, so a flag mentioned
  // inside a help text is not taken for an entry. The first entry is found too, because the
  // heading line ends in a newline.
  for (std::size_t at = usage.find("\n  -"); at != std::string::npos;
       at = usage.find("\n  -", at + 1)) {
    // The search text is four characters long, so the name starts right behind its dash. For "\n
    // -test.v\n    \tx\n" found at 0, begin is 4, end is 10 and help is 11, which gives the name
    // "test.v" and the help "    \tx", indentation included.
    const std::size_t begin = at + 4;
    // A name ends at a space when something follows it on its line, and otherwise at the end of
    // that line.
    const std::size_t end = usage.find_first_of(" \n", begin);
    const std::size_t help = usage.find('\n', begin) + 1;
    // Only one line of help is kept, up to its newline. Text on further lines would not reach the
    // tests that use the map.
    entries[usage.substr(begin, end - begin)] = usage.substr(help, usage.find('\n', help) - help);
  }
  return entries;
}

std::set<std::string> usageNames(const std::string& usage) {
  std::set<std::string> names;
  for (const auto& [name, help] : usageEntries(usage)) names.insert(name);
  return names;
}

TEST(Usage, BeginsWithTheProgram) {
  // The heading must be the same with and without features, and the program's path appears as it
  // was passed in, not cut down to its last part.
  for (const Features& features : {kNone, kAll}) {
    const std::string usage = harness::Usage("./build/day22-check", features);
    EXPECT_TRUE(usage.starts_with("Usage of ./build/day22-check:\n")) << usage;
    EXPECT_TRUE(usage.ends_with("\n"));
  }
}

TEST(Usage, ListsExactlyTheFlagsTheParserAccepts) {
  // These must be listed with either set of features, including the flags that are accepted
  // without effect.
  const std::set<std::string> always{"test.bench",
                                     "test.benchmem",
                                     "test.benchtime",
                                     "test.blockprofile",
                                     "test.blockprofilerate",
                                     "test.count",
                                     "test.coverprofile",
                                     "test.cpu",
                                     "test.cpuprofile",
                                     "test.failfast",
                                     "test.fuzz",
                                     "test.fuzzcachedir",
                                     "test.fuzzminimizetime",
                                     "test.fuzztime",
                                     "test.fuzzworker",
                                     "test.list",
                                     "test.memprofile",
                                     "test.memprofilerate",
                                     "test.mutexprofile",
                                     "test.mutexprofilefraction",
                                     "test.outputdir",
                                     "test.paniconexit0",
                                     "test.parallel",
                                     "test.run",
                                     "test.short",
                                     "test.shuffle",
                                     "test.testlogfile",
                                     "test.timeout",
                                     "test.trace",
                                     "test.v"};
  // The three that depend on a feature. They are added to what is wanted when features are on, and
  // must be refused by the parser when they are off.
  const std::set<std::string> withFeatures{"test.skip", "test.fullpath", "test.coverdir"};

  for (const Features& features : {kNone, kAll}) {
    // The loop runs with just kNone and kAll, so this one switch is enough to tell which of the
    // two is being tested. A mixed set would need a check for each flag.
    const bool on = features.skipFlag;
    SCOPED_TRACE(on ? "features on" : "features off");
    const std::set<std::string> listed = usageNames(harness::Usage("prog", features));
    std::set<std::string> want = always;
    if (on) want.insert(withFeatures.begin(), withFeatures.end());
    // Comparing the sets for equality fails both for a flag missing from the list and for one
    // listed too many.
    EXPECT_EQ(listed, want);

    // Every listed flag is one the parser knows: alone it is either a boolean or
    // asks for its value.
    for (const std::string& name : listed) {
      const std::string arg = "-" + name;
      const utils::Result<Flags> got = ParseFlags(std::vector<std::string_view>{arg}, features);
      // Alone, "-test.v" parses, while "-test.count" answers "flag needs an argument:
      // -test.count"; both show that the name is known. The text behind << is evaluated only on
      // failure, and failure means that err holds something, so the dereference is sound.
      EXPECT_TRUE(!got.err || got.err->text == "flag needs an argument: " + arg) << got.err->text;
    }
    // And what is missing from the list is refused.
    for (const std::string& name : withFeatures) {
      // With features on, nothing is left out of the list, so there is nothing to be refused.
      if (on) continue;
      const std::string arg = "-" + name;
      const utils::Result<Flags> got = ParseFlags(std::vector<std::string_view>{arg}, features);
      ASSERT_TRUE(got.err);
      EXPECT_EQ(got.err->text, "flag provided but not defined: " + arg);
    }
  }
}

// Only the flags that change a run go without the mark; every other flag says that it
// is read and does nothing.
TEST(Usage, MarksTheFlagsThatHaveNoEffect) {
  // A flag that starts to affect a run has to be added here and lose its mark in the usage list at
  // the same time; doing only one of the two fails the test. test.coverdir is absent although a
  // feature controls it, so it must carry the mark.
  const std::set<std::string> working{"test.count", "test.failfast", "test.fullpath",
                                      "test.list",  "test.run",      "test.shuffle",
                                      "test.skip",  "test.timeout",  "test.v"};
  constexpr std::string_view kMark = "(accepted; has no effect in these programs)";
  // Run with all features, since test.skip and test.fullpath would otherwise not be listed and
  // their entries would go unchecked.
  for (const auto& [name, help] : usageEntries(harness::Usage("prog", kAll))) {
    SCOPED_TRACE(name);
    // The indentation shows that the line after the name really is help text. If a flag had none,
    // the next entry would stand here, and the search for the mark would judge the wrong flag.
    ASSERT_TRUE(help.starts_with("    \t")) << help;
    // The comparison works in both directions: test.short without the mark fails, and so does
    // test.run with it.
    EXPECT_EQ(help.find(kMark) != std::string::npos, !working.contains(name)) << help;
  }
}

}  // namespace
