// The runner: the steps of a run, from the flags to the verdict, and each check on a
// thread of its own.
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "harness/check/fail_now.hpp"
#include "harness/parse/flags.hpp"
#include "harness/parse/pattern.hpp"
#include "harness/run/end/ending.hpp"
#include "harness/run/end/exit_status.hpp"
#include "harness/run/end/interrupt.hpp"
#include "harness/run/end/output_sink.hpp"
#include "harness/run/end/session.hpp"
#include "harness/run/end_causes.hpp"
#include "harness/run/lines/texts.hpp"
#include "harness/run/run.hpp"
#include "harness/run/run_scope.hpp"
#include "harness/run/stop_handler.hpp"
#include "harness/run/thread.hpp"
#include "harness/run/trace/trace.hpp"
#include "utils/descriptor.hpp"
#include "utils/quote.hpp"
#include "utils/std_streams.hpp"
#include "utils/stop.hpp"

namespace harness {
namespace {

constexpr std::string_view kTest2JsonMarker = "\x16";

// Past the run's limit, the run ends as the timeout here, before it writes another
// line: a line that the limit covers is never written after it.
void endPastLimit(const Session& session) {
  if (session.limit.Passed()) EndWithTimeout();
}

// Writes one of the harness's own lines through at once, so that a reader sees each
// event as it happens.
void writeLine(const Session& session, const RunOutput& output, const Pieces& line) {
  endPastLimit(session);
  output.stream.WriteNow(line.View());
}

// While it lives, the run's writes give up at the limit, the runner's own interrupted
// there where they block: the writes after the run has claimed its return, which the
// alarm no longer bounds.
class BoundedByLimit {
 public:
  explicit BoundedByLimit(const Session& session) {
    if (!session.limit.Set()) return;
    session.out.sink.GiveUpAt(session.limit.deadline);
    session.err.sink.GiveUpAt(session.limit.deadline);
    interrupt_.emplace(session.limit.deadline);
  }

 private:
  std::optional<InterruptFrom> interrupt_;
};

// The run's own end, decided once: past the limit it ends as the timeout, otherwise it
// claims its return, so that no other path may end it from here on; then what
// standard output holds, `err` on standard error and `out` on standard output, still
// within the limit. Where they cannot be written by then, the run ends as the timeout
// after all.
void writeLastLines(const Session& session, std::span<const std::string_view> err,
                    std::span<const std::string_view> out) {
  endPastLimit(session);
  ClaimReturn();
  const BoundedByLimit bounded(session);
  session.out.stream.Flush();
  if (!err.empty()) session.err.stream.WriteNow(err);
  if (!out.empty()) session.out.stream.WriteNow(out);
}

// Which checks a pass runs: those matching -test.run and not matching -test.skip.
struct Selection {
  std::optional<Pattern> run, skip;

  bool Selects(std::string_view name) const {
    return (!run || run->Matches(name)) && !(skip && skip->Matches(name));
  }
};

// The selection, or the error line that names the first pattern that does not compile.
utils::Result<Selection> select(const Settings& settings, std::string_view marker) {
  utils::Result<Selection> selection;
  const std::pair<std::string_view, const std::string*> patterns[] = {
      {"-test.run", &settings.run}, {"-test.skip", &settings.skip}};
  for (const auto& [flag, text] : patterns) {
    if (text->empty()) continue;
    utils::Result<Pattern> compiled = Pattern::Compile(*text);
    if (compiled.err) {
      const std::string quoted = utils::Quote(*text);
      return {{}, utils::Error{InvalidPattern(marker, flag, quoted, compiled.err->text).Text()}};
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

class Runner {
 public:
  Runner(const Settings& settings, Session& session) : settings_(settings), session_(session) {}

  bool anyFailed() const { return anyFailed_; }

  // Runs `check` on a thread of its own and writes its result line. Once an end of
  // the process has frozen standard output, the first write parks this thread for
  // good, so no check starts and no line is written after it.
  void run(const Check& check) {
    const bool verbose = settings_.verbosity != Verbosity::quiet;
    T t(check.name, LogSettings{verbose, settings_.fullPath});
    const Pieces start = verbose ? StartLine(session_.marker, check.name) : Pieces();
    // The check is published with its start line, so that a timeout's report and
    // standard output agree on what was running.
    auto started = std::chrono::steady_clock::now();
    endPastLimit(session_);
    session_.out.stream.WriteNow(start.View(), [&] {
      started = std::chrono::steady_clock::now();
      session_.SetRunning({.name = check.name, .start = started, .t = &t});
    });
    {
      const Thread thread(check.name, kCheckStack, [&] {
        session_.SetCheckThread();
        // Nothing but FailNowSignal may be caught here: whatever else leaves the check
        // must go on to the stop handler on this thread, before anything unwinds,
        // so that its trace still shows where it came from.
        try {
          CallCheck(check.function, t);
        } catch (const FailNowSignal&) {  // NOLINT(bugprone-empty-catch): FailNow's way out
          // The check ended itself; the result line says how.
        }
        session_.ClearCheckThread();
      });
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    anyFailed_ = anyFailed_ || t.Failed();
    const Pieces result =
        t.Failed() ? ResultLine(session_.marker, false, check.name, elapsed, t.HeldOutput())
        : verbose  ? ResultLine(session_.marker, true, check.name, elapsed)
                   : Pieces();
    endPastLimit(session_);
    session_.out.stream.WriteNow(result.View(), [&] { session_.ClearRunning(); });
  }

 private:
  const Settings& settings_;
  Session& session_;
  bool anyFailed_ = false;
};

ExitStatus listChecks(std::span<const Check> tests, const std::string& pattern,
                      const Session& session) {
  const utils::Result<Pattern> compiled = Pattern::Compile(pattern);
  if (compiled.err) {
    const std::string quoted = utils::Quote(pattern);
    writeLastLines(session, InvalidListPattern(session.marker, quoted, compiled.err->text).View(),
                   {});
    return ExitStatus::fail;
  }
  for (const Check& check : tests) {
    if (compiled.value.Matches(check.name)) {
      const std::string_view line[] = {check.name, "\n"};
      session.out.stream.Write(line);
    }
  }
  writeLastLines(session, {}, {});
  return ExitStatus::pass;
}

// The checks of the table that the passes run, the passes themselves, and the verdict.
ExitStatus runPasses(std::span<const Check> tests, const Settings& settings, Session& session) {
  std::vector<Check> order(tests.begin(), tests.end());
  if (settings.shuffle.mode != Shuffle::Mode::off) {
    const std::int64_t seed = settings.shuffle.mode == Shuffle::Mode::seed
                                  ? settings.shuffle.seed
                                  : std::chrono::system_clock::now().time_since_epoch().count();
    writeLine(session, session.out, ShuffleLine(session.marker, seed));
    shuffle(order, seed);
  }
  // Compiled once for all passes, and an invalid pattern is an error even when no
  // pass would run.
  const utils::Result<Selection> selection = select(settings, session.marker);
  if (selection.err) {
    const std::string_view line = selection.err->text;
    writeLastLines(session, {&line, 1}, {});
    return ExitStatus::fail;
  }
  Runner runner(settings, session);
  bool ran = false;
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
  const Pieces warning = ran ? Pieces() : NoTestsWarning(session.marker);
  writeLastLines(session, warning.View(), Verdict(session.marker, runner.anyFailed()).View());
  return runner.anyFailed() ? ExitStatus::fail : ExitStatus::pass;
}

// The run's two outputs: standard output, and standard error, which joins it in
// test2json mode.
struct Outputs {
  RunOutput out;
  RunOutput separateErr;
};

// The run after its streams exist: the flags, then the list or the passes.
ExitStatus runWith(const Program& program, std::span<const Check> tests,
                   std::span<const std::string_view> args, std::string_view programName,
                   const Outputs& outputs) {
  const utils::Result<Flags> flags = ParseFlags(args, program.features);
  if (flags.err || flags.value.help) {
    const std::string usage = Usage(programName, program.features);
    const std::string_view error = flags.err ? std::string_view(flags.err->text) : "";
    const std::string_view lines[] = {error, flags.err ? "\n" : "", usage};
    outputs.out.stream.Flush();
    outputs.separateErr.stream.WriteNow(lines);
    return flags.err ? ExitStatus::stop : ExitStatus::pass;
  }
  const Settings& settings = flags.value.settings;
  // Standard error joins standard output in test2json mode.
  const bool test2json = settings.verbosity == Verbosity::test2json;
  const RunOutput err = test2json ? outputs.out : outputs.separateErr;
  // A list is no run: the limit does not cover it.
  const Duration limit = settings.list.empty() ? settings.timeout : Duration::zero();
  RunScope scope(program, test2json ? kTest2JsonMarker : "", outputs.out, err,
                 RunLimit(limit, std::chrono::steady_clock::now()));
  return !settings.list.empty() ? listChecks(tests, settings.list, scope.Run())
                                : runPasses(tests, settings, scope.Run());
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
  SetRunnerCaller(__builtin_return_address(0));
  return run(argc, argv);
}

int Main(const Program& program, std::span<const Check> tests, int argc, const char* const* argv) {
  SetRunnerCaller(__builtin_return_address(0));
  return MainStart(program, tests, {}, {}, {}).run(argc, argv);
}

int M::run(int argc, const char* const* argv) {
  // Before anything opens a descriptor, which would take a closed one's number.
  utils::HoldStandardDescriptors();
  InstallStopHandler();
  const PreparedEnding prepared;
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  const std::string_view programName = argc > 0 ? argv[0] : "check";
  // The run's streams, made first, so that every line of the run goes through them.
  OutputSink outSink(STDOUT_FILENO);
  OutputSink errSink(STDERR_FILENO);
  const utils::StreamShape shape = utils::ShapeFor(STDOUT_FILENO);
  utils::Stream out(outSink, shape.mode, shape.capacity, {.onFailure = OnStdoutFailure});
  utils::Stream err(errSink, utils::Stream::Mode::writeThrough, 0, {.onFailure = OnStderrFailure});
  const ExitStatus status =
      runWith(program_, tests_, args, programName, {{out, outSink}, {err, errSink}});
  // The run's own end: from here no other path may end the process.
  ClaimReturn();
  return static_cast<int>(status);
}

}  // namespace harness
