#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "harness/check/fail_now.hpp"
#include "harness/parse/flags.hpp"
#include "harness/parse/pattern.hpp"
#include "harness/run/alarm.hpp"
#include "harness/run/ending.hpp"
#include "harness/run/report.hpp"
#include "harness/run/run.hpp"
#include "harness/run/session.hpp"
#include "harness/run/signals.hpp"
#include "harness/run/stop_handler.hpp"
#include "harness/run/thread.hpp"
#include "harness/run/trace.hpp"
#include "utils/output.hpp"
#include "utils/stop.hpp"

namespace harness {
namespace {

constexpr std::string_view kTest2JsonMarker = "\x16";

// Which checks a pass runs: those matching -test.run and not matching -test.skip.
struct Selection {
  std::optional<Pattern> run, skip;

  bool Selects(std::string_view name) const {
    return (!run || run->Matches(name)) && !(skip && skip->Matches(name));
  }
};

// The selection; its error's text is the line that names the first pattern that does
// not compile.
utils::Result<Selection> select(const Settings& settings, std::string_view marker) {
  utils::Result<Selection> selection;
  const std::pair<std::string_view, const std::string*> patterns[] = {
      {"-test.run", &settings.run}, {"-test.skip", &settings.skip}};
  for (const auto& [flag, text] : patterns) {
    if (text->empty()) continue;
    utils::Result<Pattern> compiled = Pattern::Compile(*text);
    if (compiled.err) {
      return {{}, utils::Error{InvalidPattern(marker, flag, *text, compiled.err->text)}};
    }
    (flag == "-test.run" ? selection.value.run : selection.value.skip) = std::move(compiled.value);
  }
  return selection;
}

// Fisher-Yates over a generator whose sequence the standard fixes, so a seed gives
// the same order everywhere.
void shuffle(std::vector<Check>& checks, std::int64_t seed) {
  std::mt19937_64 random(static_cast<std::uint64_t>(seed));
  for (std::size_t i = checks.size(); i > 1; --i) {
    std::swap(checks[i - 1], checks[random() % i]);
  }
}

// Writes one of the harness's own lines through at once, so that a reader sees each
// event as it happens.
void writeLine(const Session& session, const Pieces& line) { session.out.WriteNow(line.View()); }

// The harness does nothing past the moment another path began to end the process.
void stopIfEnding() {
  if (Ending::Claimed()) Ending::Await();
}

class Runner {
 public:
  Runner(const Settings& settings, Session& session) : settings_(settings), session_(session) {}

  bool anyFailed() const { return anyFailed_; }

  // Runs `check` on a thread of its own and writes its result line.
  void run(const Check& check) {
    stopIfEnding();
    const bool verbose = settings_.verbosity != Verbosity::quiet;
    T t(check.name, LogSettings{verbose, settings_.fullPath});
    RunningCheck running{.name = check.name, .t = &t, .start = {}};
    Pieces start;
    if (verbose) StartLine(start, session_.marker, check.name);
    // The check is published with its start line, so that a timeout's report and
    // standard output agree on what was running.
    session_.out.WriteNow(start.View(), [&] {
      running.start = std::chrono::steady_clock::now();
      session_.SetRunning(&running);
    });
    stopIfEnding();
    {
      const Thread thread(check.name, kCheckStack, [&] {
        running.thread.store(::pthread_self());
        // Every check's thread reaches its function through the same calls.
        if (session_.checkOuterFrames.load() == 0) session_.checkOuterFrames.store(CallDepth());
        try {
          check.function(t);
        } catch (const FailNowSignal&) {
          // The check ended itself; the result line says how.
        }
        running.thread.store(pthread_t{});
        // An end in progress may be tracing this thread: it stays until the end.
        stopIfEnding();
      });
    }
    const auto elapsed = std::chrono::steady_clock::now() - running.start;
    Pieces result;
    if (t.Failed()) {
      anyFailed_ = true;
      ResultLine(result, session_.marker, false, check.name, elapsed);
      result << t.HeldOutput();
    } else if (verbose) {
      ResultLine(result, session_.marker, true, check.name, elapsed);
    }
    session_.out.WriteNow(result.View(), [&] { session_.SetRunning(nullptr); });
    // An end in progress may still read `running`: it stays until the end.
    stopIfEnding();
  }

 private:
  const Settings& settings_;
  Session& session_;
  bool anyFailed_ = false;
};

ExitStatus listChecks(std::span<const Check> tests, const std::string& pattern) {
  const utils::Result<Pattern> compiled = Pattern::Compile(pattern);
  if (compiled.err) {
    utils::PrintErr(InvalidListPattern(pattern, compiled.err->text));
    return ExitStatus::fail;
  }
  for (const Check& check : tests) {
    if (compiled.value.Matches(check.name)) utils::PrintAll({check.name, "\n"});
  }
  utils::FlushStdout();
  return ExitStatus::pass;
}

// The checks of the table that the passes run, the passes themselves, and the verdict.
ExitStatus runPasses(std::span<const Check> tests, const Settings& settings, Session& session) {
  // Compiled once for all passes, and an invalid pattern is an error even when no
  // pass would run.
  const utils::Result<Selection> selection = select(settings, session.marker);
  if (selection.err) {
    utils::PrintErr(selection.err->text);
    return ExitStatus::fail;
  }

  std::vector<Check> order(tests.begin(), tests.end());
  if (settings.shuffle.mode != Shuffle::Mode::off) {
    const std::int64_t seed = settings.shuffle.mode == Shuffle::Mode::seed
                                  ? settings.shuffle.seed
                                  : std::chrono::system_clock::now().time_since_epoch().count();
    Pieces line;
    ShuffleLine(line, session.marker, seed);
    writeLine(session, line);
    shuffle(order, seed);
  }

  Runner runner(settings, session);
  bool ran = false;
  {
    const Alarm alarm(settings.timeout, session);
    for (std::uint64_t pass = 0; pass < settings.count; ++pass) {
      if (settings.failFast && runner.anyFailed()) break;
      if (pass > 0 && !ran) break;  // nothing matched, and nothing will
      for (const Check& check : order) {
        if (!selection.value.Selects(check.name)) continue;
        if (settings.failFast && runner.anyFailed()) continue;
        ran = true;
        runner.run(check);
      }
    }
  }
  if (!ran) {
    Pieces warning;
    NoTestsWarning(warning, session.marker);
    utils::PrintErr(warning.Text());
  }
  Pieces verdict;
  Verdict(verdict, session.marker, runner.anyFailed());
  writeLine(session, verdict);
  return runner.anyFailed() ? ExitStatus::fail : ExitStatus::pass;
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
  // This call and its caller, main, are the runner's own; the rest start the process.
  const std::size_t depth = CallDepth();
  return run(argc, argv, depth >= 2 ? depth - 2 : 0);
}

int Main(const Program& program, std::span<const Check> tests, int argc, const char* const* argv) {
  const std::size_t depth = CallDepth();
  return MainStart(program, tests, {}, {}, {}).run(argc, argv, depth >= 2 ? depth - 2 : 0);
}

int M::run(int argc, const char* const* argv, std::size_t outerFrames) {
  InstallStopHandler();
  const BrokenPipesFail brokenPipesFail;
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  const std::string_view programName = argc > 0 ? argv[0] : "check";

  const utils::Result<Flags> flags = ParseFlags(args, program_.features);
  if (flags.err) {
    utils::PrintErr(flags.err->text + "\n" + Usage(programName, program_.features));
    return static_cast<int>(ExitStatus::stop);
  }
  if (flags.value.help) {
    utils::PrintErr(Usage(programName, program_.features));
    return static_cast<int>(ExitStatus::pass);
  }
  const Settings& settings = flags.value.settings;
  if (!settings.list.empty()) return static_cast<int>(listChecks(tests_, settings.list));

  // The run's streams: standard error joins standard output in test2json mode.
  const bool test2json = settings.verbosity == Verbosity::test2json;
  utils::Stream out = utils::Stream::ForStdout(OnStdoutFailure);
  utils::Stream separateErr(STDERR_FILENO, utils::Stream::Mode::writeThrough, 0, nullptr);
  utils::Stream& err = test2json ? out : separateErr;
  const utils::ScopedStreams streams(out, err);

  Session session(program_, test2json ? kTest2JsonMarker : "", out, err, outerFrames);
  const ScopedSession registered(session);
  PrepareThreadCapture();
  const Signals signals(session);
  const ExitStatus status = runPasses(tests_, settings, session);
  out.Flush();
  // The run's own end: from here no other path may end the process.
  if (!Ending::ClaimReturn()) Ending::Await();
  return static_cast<int>(status);
}

}  // namespace harness
