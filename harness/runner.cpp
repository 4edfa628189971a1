/*
 * Turns the command line into a run of checks and an exit status. Run parses the flags, sets up
 * the session, then either lists names or puts a copy of the checks in order and makes the passes
 * under one alarm. In each pass a Selection filters by name and Runner executes the chosen checks
 * one at a time, each on a fresh thread joined before the next starts. Failures gather in Runner,
 * whose flag decides fail-fast, the final PASS or FAIL and the status.
 */
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "harness/alarm.hpp"
#include "harness/fail_now.hpp"
#include "harness/flags.hpp"
#include "harness/harness.hpp"
#include "harness/pattern.hpp"
#include "harness/session.hpp"
#include "harness/trace.hpp"
#include "utils/output.hpp"
#include "utils/quote.hpp"
#include "utils/stop.hpp"

namespace harness {
namespace {

constexpr std::string_view kTest2JsonMarker = "\x16";

// Which checks a pass runs: those matching -test.run and not matching -test.skip.
struct Selection {
  std::optional<Pattern> run, skip;

  // A missing run pattern admits every name and a missing skip pattern rejects none; where both
  // match, skip wins.
  bool Selects(std::string_view name) const {
    return (!run || run->Matches(name)) && !(skip && skip->Matches(name));
  }
};

// The selection, or the error line for the first pattern that does not compile.
std::optional<Selection> select(const Settings& settings, std::string& error) {
  Selection selection;
  const std::pair<std::string_view, const std::string*> patterns[] = {
      {"-test.run", &settings.run}, {"-test.skip", &settings.skip}};
  for (const auto& [flag, text] : patterns) {
    if (text->empty()) continue;
    Pattern::Compiled compiled = Pattern::Compile(*text);
    if (!compiled.pattern) {
      error = "testing: invalid regexp for " + std::string(flag) + " " + utils::Quote(*text) +
              ": " + compiled.error + "\n";
      return std::nullopt;
    }
    (flag == "-test.run" ? selection.run : selection.skip) = std::move(compiled.pattern);
  }
  return selection;
}

// Fisher-Yates over a generator whose sequence the standard fixes, so a seed gives
// the same order everywhere.
void shuffle(std::vector<Check>& checks, std::int64_t seed) {
  std::mt19937_64 random(static_cast<std::uint64_t>(seed));
  // With three checks, i = 3 swaps index 2 with one of 0 to 2, then i = 2 swaps index 1 with 0 or
  // 1; zero or one check makes no swap.
  for (std::size_t i = checks.size(); i > 1; --i) {
    std::swap(checks[i - 1], checks[random() % i]);
  }
}

class Runner {
 public:
  Runner(const Settings& settings, Session& session) : settings_(settings), session_(session) {}

  bool anyFailed() const { return anyFailed_; }

  // Runs `check` on a thread of its own and writes its result line.
  void run(const Check& check) {
    const bool verbose = settings_.verbosity != Verbosity::quiet;
    if (verbose)
      utils::Print(std::string(session_.marker) + "=== RUN   " + std::string(check.name) + "\n");
    T t(check.name, LogSettings{verbose, settings_.fullPath});
    const auto start = std::chrono::steady_clock::now();
    session_.Begin(t, start);
    // Joined at once, so the captured references stay valid and t is read below only after the
    // check's thread has ended. An exception other than FailNowSignal leaves the lambda and
    // reaches the terminate handler, so neither End nor the result line below runs.
    std::thread([&] {
      session_.EnterCheckThread();
      try {
        check.function(t);
      } catch (const FailNowSignal&) {
        // The check ended itself; the result line says how.
      }
      session_.End();
    }).join();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // A failure is printed even in quiet mode, with the output t held; a pass only when verbose.
    if (t.Failed()) {
      anyFailed_ = true;
      utils::Print(ResultLine(session_.marker, false, check.name, elapsed) + t.HeldOutput());
    } else if (verbose) {
      utils::Print(ResultLine(session_.marker, true, check.name, elapsed));
    }
  }

 private:
  const Settings& settings_;
  Session& session_;
  // Never reset, so a failure in one pass still counts in later ones.
  bool anyFailed_ = false;
};

int listChecks(std::span<const Check> tests, const std::string& pattern) {
  Pattern::Compiled compiled = Pattern::Compile(pattern);
  if (!compiled.pattern) {
    utils::PrintErr("testing: invalid regexp in -test.list (" + utils::Quote(pattern) +
                    "): " + compiled.error + "\n");
    return 1;
  }
  for (const Check& check : tests) {
    if (compiled.pattern->Matches(check.name)) utils::Print(std::string(check.name) + "\n");
  }
  utils::FlushStdout();
  return 0;
}

}  // namespace

M MainStart(const Program& program, std::span<const Check> tests,
            std::span<const Benchmark> benchmarks, std::span<const FuzzTarget> fuzzTargets,
            std::span<const Example> examples) {
  if (!benchmarks.empty() || !fuzzTargets.empty() || !examples.empty()) {
    utils::Panic(
        std::string("this harness runs checks only: benchmarks, fuzz targets and "
                    "examples must be empty"));
  }
  return M(program, tests);
}

int M::Run(int argc, const char* const* argv) {
  InstallStopHandler();
  // With argc 0 the min gives an empty range instead of one that starts past its end.
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  const std::string_view programName = argc > 0 ? argv[0] : "check";

  const FlagOutcome flags = ParseFlags(args, program_.features);
  switch (flags.kind) {
    case FlagOutcome::Kind::help:
      utils::PrintErr(Usage(programName, program_.features));
      return 0;
    case FlagOutcome::Kind::error:
      utils::PrintErr(flags.message + "\n" + Usage(programName, program_.features));
      return 2;
    case FlagOutcome::Kind::run:
      break;
  }
  const Settings& settings = flags.settings;

  Session& session = CurrentSession();
  session.program = &program_;
  session.mainThread = ::pthread_self();
  if (settings.verbosity == Verbosity::test2json) {
    session.marker = kTest2JsonMarker;
    utils::JoinStderrToStdout();
  }

  // Listing ignores the shuffle, -test.run, -test.skip and the count, and returns before the alarm
  // exists.
  if (!settings.list.empty()) return listChecks(tests_, settings.list);

  // The copy is shuffled once, before the passes, so each pass uses the same order and tests_
  // keeps its own.
  std::vector<Check> order(tests_.begin(), tests_.end());
  if (settings.shuffle.mode != Shuffle::Mode::off) {
    const std::int64_t seed = settings.shuffle.mode == Shuffle::Mode::seed
                                  ? settings.shuffle.seed
                                  : std::chrono::system_clock::now().time_since_epoch().count();
    // Printed also when the seed comes from the clock, so that the order can be repeated.
    utils::Print("-test.shuffle " + std::to_string(seed) + "\n");
    shuffle(order, seed);
  }

  PrepareThreadCapture();
  Runner runner(settings, session);
  bool ran = false;
  {
    const Alarm alarm(settings.timeout, session);
    for (std::uint64_t pass = 0; pass < settings.count; ++pass) {
      if (settings.failFast && runner.anyFailed()) break;
      if (pass > 0 && !ran) break;  // nothing matched, and nothing will
      std::string error;
      // Compiled within the pass, so with a count of 0 a bad pattern goes unreported and the run
      // ends with the warning, PASS and status 0.
      const std::optional<Selection> selection = select(settings, error);
      if (!selection) {
        utils::PrintErr(error);
        return 1;
      }
      for (const Check& check : order) {
        if (!selection->Selects(check.name)) continue;
        // Skips the rest of this pass; the test at the top of the outer loop stops later ones.
        if (settings.failFast && runner.anyFailed()) continue;
        ran = true;
        runner.run(check);
      }
    }
  }
  if (!ran) utils::PrintErr("testing: warning: no tests to run\n");
  utils::Print(std::string(session.marker) + (runner.anyFailed() ? "FAIL\n" : "PASS\n"));
  utils::FlushStdout();
  return runner.anyFailed() ? 1 : 0;
}

}  // namespace harness
