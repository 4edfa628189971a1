#include "solve/options.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "utils/quote.hpp"

namespace solve {
namespace {

enum class Name { part, trace, explain, threads, help, version };

// The most threads that --threads takes: far more than a machine has cores, and few
// enough that their tables fit in memory.
constexpr std::size_t kMostThreads = 1024;

struct Option {
  Name name;
  std::string_view flag;       // as it is written, "--part"
  std::string_view shortFlag;  // the same in one letter, "-h"; empty for none
  std::string_view value;      // what its value is called in the usage; empty for none
  std::string_view help;
  bool traceOnly;  // only for a program whose solvers trace
};

constexpr Option kOptions[] = {
    {Name::part, "--part", "", "1|2", "solve only that part", false},
    {Name::trace, "--trace", "", "FILE",
     "write the solver's step-by-step trace to FILE (- for standard output)", true},
    {Name::explain, "--explain", "", "", "after the answers, print ", false},
    {Name::threads, "--threads", "", "N", "run on N threads (0, the default: one a CPU it may use)",
     false},
    {Name::help, "--help", "-h", "", "print this help", false},
    {Name::version, "--version", "", "", "print the version", false},
};

// The option of `program` written `written`, in full or in one letter.
const Option* find(const Program& program, std::string_view written) {
  const auto found = std::ranges::find_if(kOptions, [&](const Option& option) {
    return option.flag == written || (!option.shortFlag.empty() && option.shortFlag == written);
  });
  if (found == std::end(kOptions) || (found->traceOnly && !program.Traces())) return nullptr;
  return found;
}

utils::Error error(std::string text) { return utils::Error{std::move(text)}; }

// --threads: a decimal number of threads, 0 to kMostThreads.
std::optional<utils::Error> readThreads(const Option& option, std::string_view value,
                                        Options& options) {
  std::size_t threads = 0;
  const auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), threads);
  if (value.empty() || failed != std::errc{} || end != value.data() + value.size() ||
      threads > kMostThreads) {
    return error(std::string(option.flag) + " takes a number from 0 to " +
                 std::to_string(kMostThreads) + ", not " + utils::Quote(value));
  }
  options.threads = threads;
  return std::nullopt;
}

// Sets `option` to `value` in `options`; the error when the value is refused.
std::optional<utils::Error> apply(const Option& option, std::string_view value, Options& options) {
  switch (option.name) {
    case Name::part:
      if (value != "1" && value != "2") {
        return error(std::string(option.flag) + " takes 1 or 2, not " + utils::Quote(value));
      }
      options.part = value == "1" ? 1 : 2;
      break;
    case Name::trace:
      options.trace = std::string(value);
      break;
    case Name::explain:
      options.explain = true;
      break;
    case Name::threads:
      return readThreads(option, value, options);
    case Name::help:
      options.help = true;
      break;
    case Name::version:
      options.version = true;
      break;
  }
  return std::nullopt;
}

// Reads the option at `args[i]` into `options`, and its value, which may be the
// next argument; the error when either is refused.
std::optional<utils::Error> readOption(const Program& program,
                                       std::span<const std::string_view> args, std::size_t& i,
                                       Options& options) {
  const std::string_view arg = args[i];
  // Only an option in full takes its value after "=".
  const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
  const Option* option = find(program, arg.substr(0, equals));
  if (option == nullptr) return error("unknown option " + utils::Quote(arg));
  const std::string flag(option->flag);
  const bool attached = equals != std::string_view::npos;
  if (option->value.empty()) {
    if (attached) return error("option " + flag + " takes no value");
    return apply(*option, "", options);
  }
  // An empty value is a value, such as the file name '': only a missing one is refused.
  if (!attached && i + 1 == args.size()) return error("option " + flag + " needs a value");
  return apply(*option, attached ? arg.substr(equals + 1) : args[++i], options);
}

}  // namespace

utils::Result<Options> ParseOptions(const Program& program,
                                    std::span<const std::string_view> args) {
  Options options;
  bool fileGiven = false;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size() && !options.help && !options.version; ++i) {
    const std::string_view arg = args[i];
    std::optional<utils::Error> refused;
    if (!onlyFiles && arg == "--") {
      onlyFiles = true;
    } else if (onlyFiles || arg == "-" || !arg.starts_with('-')) {
      if (fileGiven) {
        refused = error("unexpected argument " + utils::Quote(arg) + ": one FILE at most");
      }
      options.file = std::string(arg);
      fileGiven = true;
    } else {
      refused = readOption(program, args, i, options);
    }
    if (refused) return {.err = std::move(refused)};
  }
  return {.value = std::move(options), .err = std::nullopt};
}

std::string Usage(const Program& program) {
  std::string text = "usage: " + std::string(program.name) + " [options] [FILE]\n\n" + "Reads " +
                     std::string(program.input) + " from FILE, or from standard input\n" +
                     "when FILE is absent or -, and prints the answers of both parts:\n" +
                     "\"part 1: N\" and \"part 2: N\".\n\n";
  const auto shown = [&](const Option& option) {
    std::string flag = option.shortFlag.empty() ? "" : std::string(option.shortFlag) + ", ";
    flag += option.flag;
    if (!option.value.empty()) flag += " " + std::string(option.value);
    return flag;
  };
  std::size_t width = 0;
  for (const Option& option : kOptions) {
    if (find(program, option.flag) != nullptr) width = std::max(width, shown(option).size());
  }
  for (const Option& option : kOptions) {
    if (find(program, option.flag) == nullptr) continue;
    const std::string flag = shown(option);
    const std::string help = std::string(option.help) +
                             (option.name == Name::explain ? std::string(program.explained) : "");
    text += "  " + flag + std::string(width - flag.size() + 2, ' ') + help + "\n";
  }
  return text +
         "\nExit status: 0 with the answers printed, 2 when an option, the file or the\n"
         "input is bad, or when a write fails.\n";
}

}  // namespace solve
