// A solve program's run: its options, its input, the solver's answers, and its
// refusals.
#include <csignal>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "solve/files.hpp"
#include "solve/input.hpp"
#include "solve/options.hpp"
#include "solve/progress.hpp"
#include "solve/solve.hpp"
#include "solve/version.hpp"
#include "utils/descriptor.hpp"
#include "utils/output.hpp"
#include "utils/stop.hpp"

namespace solve {
namespace {

constexpr int kAnswered = 0;
constexpr int kRefused = 2;

// "part N", as the answers, notes and explanations name a part.
std::string partName(int part) { return "part " + std::to_string(part); }

// Writes "NAME: TEXT" on standard error; gives the status of a refusal.
int refuse(const Program& program, std::string_view text) {
  utils::PrintErr(std::string(program.name) + ": " + std::string(text) + "\n");
  return kRefused;
}

// How messages name a file: "-" is standard input, and an empty name shows as ''.
std::string shown(std::string_view file) {
  if (file == "-") return "(standard input)";
  return file.empty() ? "''" : std::string(file);
}

std::string located(std::string_view file, const InputError& error) {
  std::string text = shown(file) + ":" + std::to_string(error.line);
  if (error.column > 0) text += ":" + std::to_string(error.column);
  return text + ": " + error.what;
}

void traceWriteFailed(int error) {
  // A stream that failed drops the rest, so a failure met while a refusal unwinds
  // (in the stream's last flush) adds nothing to it.
  if (std::uncaught_exceptions() > 0) return;
  utils::Panic(utils::Error{std::string("write error on the trace file: ") + std::strerror(error)});
}

// Where the solvers' trace goes: nowhere, standard output itself, or a file.
class TraceSink {
 public:
  // Takes the destination that --trace names, none for nowhere; the error is the
  // system's reason when a file cannot be created.
  [[nodiscard]] std::optional<utils::Error> Open(const std::optional<std::string>& trace) {
    if (!trace) return std::nullopt;
    if (*trace == "-") {
      stream_ = &utils::Stdout();
      return std::nullopt;
    }
    utils::Result<Descriptor> created = CreateFile(*trace);
    if (created.err) return created.err;
    file_ = std::move(created.value);
    // Buffered as standard output is into the same kind of file.
    const utils::StreamShape shape = utils::ShapeFor(file_.Get());
    stream_ = &toFile_.emplace(fileSink_.emplace(file_.Get()), shape.mode, shape.capacity,
                               utils::Stream::Handlers{.onFailure = traceWriteFailed});
    return std::nullopt;
  }

  utils::Stream& Stream() { return *stream_; }

  // Writes out what the trace holds, and closes its file.
  void Close() {
    stream_->Flush();
    if (const int error = file_.Close(); error != 0) traceWriteFailed(error);
  }

 private:
  utils::Stream nowhere_ = utils::Stream::Discarding();
  Descriptor file_;
  std::optional<utils::DescriptorSink> fileSink_;
  std::optional<utils::Stream> toFile_;
  utils::Stream* stream_ = &nowhere_;
};

// What a run prints: each part's answer as it comes, its note on standard error,
// and the explanations after the last answer.
class Answers {
 public:
  Answers(const Program& program, bool explain) : program_(program), explain_(explain) {}

  void Add(int part, std::int64_t answer, const Solution& solution) {
    utils::Println(partName(part) + ":", answer);
    if (!solution.note.empty()) {
      utils::PrintErr(std::string(program_.name) + ": " + partName(part) + ": " + solution.note +
                      "\n");
    }
    if (explain_ && !solution.explanation.empty()) {
      explanations_ += partName(part) + " " + solution.explanation + "\n";
    }
  }

  void Finish() { utils::Print(explanations_); }

 private:
  const Program& program_;
  bool explain_;
  std::string explanations_;
};

std::vector<int> partsOf(const Options& options) {
  return options.part ? std::vector{*options.part} : std::vector{1, 2};
}

// The whole input in memory, each part solved in turn.
int solveWhole(const Program& program, const Options& options) {
  utils::Result<std::string> read = ReadInput(options.file);
  if (read.err) return refuse(program, shown(options.file) + ": " + read.err->text);
  const std::string& input = read.value;
  if (const std::optional<InputError> bad = program.validateInput(input)) {
    return refuse(program, located(options.file, *bad));
  }
  TraceSink trace;
  if (const std::optional<utils::Error> error = trace.Open(options.trace)) {
    return refuse(program, "trace file " + shown(*options.trace) + ": " + error->text);
  }
  Answers answers(program, options.explain);
  for (const int part : partsOf(options)) {
    const Part& solver = program.parts[static_cast<std::size_t>(part - 1)];
    Solution solution;
    {
      TerminalProgress progress(std::string(program.name) + ": " + partName(part),
                                std::string(program.progressUnit), STDERR_FILENO);
      solution = solver.solve(input, {.threads = options.threads, .progress = progress.Get()});
    }
    std::int64_t answer = solution.answer;
    if (options.trace) {
      // The traced solvers print their trace to standard output.
      const utils::ScopedStreams scoped(trace.Stream(), utils::Stderr());
      answer = solver.traced(input);
    }
    // An answer is printed once its trace is written.
    trace.Stream().Flush();
    answers.Add(part, answer, solution);
  }
  answers.Finish();
  trace.Close();
  utils::FlushStdout();
  return kAnswered;
}

// Every line of `lines` checked and added to `solver`, in order: the text of a
// refusal, or none once every line was added.
std::optional<std::string> addLines(const Program& program, const Options& options,
                                    InputLines& lines, LineSolver& solver) {
  const auto unread = [&](const utils::Error& error) {
    return shown(options.file) + ": " + error.text;
  };
  for (;;) {
    utils::Result<std::optional<std::string_view>> next = lines.Next();
    if (next.err) return unread(*next.err);
    if (!next.value) return std::nullopt;
    const std::string_view line = *next.value;
    const std::int64_t number = lines.Number();
    if (number == 1 && line.empty()) {
      // The empty input is one empty line, and only that.
      const utils::Result<std::optional<std::string_view>> after = lines.Next();
      if (after.err) return unread(*after.err);
      const std::string what(after.value ? program.validateLine(line).value_or("")
                                         : std::string(program.emptyInput));
      return located(options.file, {.line = 1, .column = 0, .what = what});
    }
    if (std::optional<std::string> bad = program.validateLine(line)) {
      return located(options.file, {.line = number, .column = 0, .what = *bad});
    }
    solver.Add(line);
  }
}

// The input a line at a time, every part solved from one reading of it.
int solveByLines(const Program& program, const Options& options) {
  InputLines lines;
  if (std::optional<utils::Error> failed = lines.Open(options.file)) {
    return refuse(program, shown(options.file) + ": " + failed->text);
  }
  const std::vector<int> parts = partsOf(options);
  std::vector<Solution> solutions;
  std::optional<std::string> refused;
  {
    // Its line is cleared before anything else is written.
    TerminalProgress progress(
        std::string(program.name) + (options.part ? ": " + partName(*options.part) : ""),
        std::string(program.progressUnit), STDERR_FILENO);
    const Asked asked{
        .parts = {!options.part || *options.part == 1, !options.part || *options.part == 2},
        .request = {.threads = options.threads, .progress = progress.Get()}};
    const std::unique_ptr<LineSolver> solver = program.lineSolver(asked);
    refused = addLines(program, options, lines, *solver);
    for (std::size_t i = 0; i < parts.size() && !refused; ++i) {
      solutions.push_back(solver->Solve(parts[i]));
    }
  }
  if (refused) return refuse(program, *refused);
  Answers answers(program, options.explain);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    answers.Add(parts[i], solutions[i].answer, solutions[i]);
  }
  answers.Finish();
  utils::FlushStdout();
  return kAnswered;
}

int run(const Program& program, std::span<const std::string_view> args) {
  const utils::Result<Options> parsed = ParseOptions(program, args);
  if (parsed.err) {
    return refuse(program, parsed.err->text + "\nRun \"" + std::string(program.name) +
                               " --help\" for the usage.");
  }
  const Options& options = parsed.value;
  if (options.help || options.version) {
    utils::Print(options.help ? Usage(program)
                              : std::string(program.name) + " (" + std::string(kPackage) + ") " +
                                    std::string(kVersion) + "\n");
    utils::FlushStdout();
    return kAnswered;
  }
  return program.ByLines() ? solveByLines(program, options) : solveWhole(program, options);
}

}  // namespace

int Main(const Program& program, int argc, char** argv) {
  // Before anything opens a descriptor, which would take a closed one's number.
  utils::HoldStandardDescriptors();
  // A write past a file-size limit then fails as any other write does.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    // A caller may start a program with no arguments at all, not even its name.
    if (argc < 1) {
      utils::PrintErr(Usage(program));
      return kRefused;
    }
    return run(program, std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const utils::Stop& stop) {
    return refuse(program, stop.text());
  } catch (const std::bad_alloc&) {
    return refuse(program, "out of memory");
  }
}

}  // namespace solve
