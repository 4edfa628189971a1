// A solve program's run: its options, its input, the solver's answers, and its
// refusals.
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "solve/files.hpp"
#include "solve/options.hpp"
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

// The trace is written as standard output is into a file.
constexpr std::size_t kTraceBuffer = std::size_t{128} * 1024;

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
    stream_ =
        &toFile_.emplace(fileSink_.emplace(file_.Get()), utils::Stream::Mode::buffered,
                         kTraceBuffer, utils::Stream::Handlers{.onFailure = traceWriteFailed});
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

int run(const Program& program, std::span<const std::string_view> args) {
  const utils::Result<Options> parsed = ParseOptions(program, args);
  if (parsed.err) {
    return refuse(program, parsed.err->text + "\nRun \"" + std::string(program.name) +
                               " --help\" for the usage.");
  }
  const Options& options = parsed.value;
  if (options.help || options.version) {
    utils::Print(options.help ? Usage(program)
                              : std::string(program.name) + " " + std::string(kVersion) + "\n");
    utils::FlushStdout();
    return kAnswered;
  }
  utils::Result<std::string> read = ReadInput(options.file);
  if (read.err) return refuse(program, shown(options.file) + ": " + read.err->text);
  const std::string input = NormalizeInput(std::move(read.value));
  if (const std::optional<InputError> bad = program.validateInput(input)) {
    return refuse(program, located(options.file, *bad));
  }
  TraceSink trace;
  if (const std::optional<utils::Error> error = trace.Open(options.trace)) {
    return refuse(program, "trace file " + shown(*options.trace) + ": " + error->text);
  }
  const std::vector<int> parts = options.part ? std::vector{*options.part} : std::vector{1, 2};
  std::string explanations;
  for (const int part : parts) {
    const Part& solver = program.parts[static_cast<std::size_t>(part - 1)];
    const Solution solution = solver.solve(input);
    std::int64_t answer = solution.answer;
    if (options.trace) {
      // The traced solvers print their trace to standard output.
      const utils::ScopedStreams scoped(trace.Stream(), utils::Stderr());
      answer = solver.traced(input);
    }
    // An answer is printed once its trace is written.
    trace.Stream().Flush();
    utils::Println(partName(part) + ":", answer);
    if (!solution.note.empty()) {
      utils::PrintErr(std::string(program.name) + ": " + partName(part) + ": " + solution.note +
                      "\n");
    }
    if (options.explain && !solution.explanation.empty()) {
      explanations += partName(part) + " " + solution.explanation + "\n";
    }
  }
  utils::Print(explanations);
  trace.Close();
  utils::FlushStdout();
  return kAnswered;
}

}  // namespace

int Main(const Program& program, int argc, char** argv) {
  // Before anything opens a descriptor, which would take a closed one's number.
  utils::HoldStandardDescriptors();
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
