#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace testproc {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  int read = -1, write = -1;
};

Pipe makePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  return {fds[0], fds[1]};
}

// The argument list of the child: the program itself, or /bin/sh running the setup
// commands and then the program with its arguments.
std::vector<std::string> commandLine(const std::string& path, const std::vector<std::string>& args,
                                     const Faults& faults) {
  std::vector<std::string> argv;
  if (!faults.shellSetup.empty()) {
    argv = {"/bin/sh", "-c", faults.shellSetup + "; exec \"$0\" \"$@\""};
  }
  argv.push_back(path);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::vector<std::string> environment(const Faults& faults) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.insert(env.end(), faults.env.begin(), faults.env.end());
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env, const Faults& faults,
            const Pipe& in, const Pipe& out, const Pipe& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in.read >= 0) {
    posix_spawn_file_actions_adddup2(&actions, in.read, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  if (faults.stdoutFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, faults.stdoutFd, 1);
  } else if (!faults.stdoutFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, faults.stdoutFile.c_str(), O_WRONLY | O_CREAT,
                                     0644);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  }
  if (faults.stderrFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, faults.stderrFd, 2);
  } else if (!faults.stderrFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, faults.stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  } else {
    posix_spawn_file_actions_adddup2(&actions, faults.stderrJoinsStdout ? out.write : err.write, 2);
  }
  // The program gets the three standard descriptors alone, whatever this process
  // inherited, so that a limit on descriptors means the same to every run.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // An ignored signal stays ignored in the new program, a defaulted one is reset.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  struct sigaction ignore = {};
  struct sigaction previous = {};
  ignore.sa_handler = SIG_IGN;
  short flags = 0;
  if (faults.sigpipeIgnored) {
    ::sigaction(SIGPIPE, &ignore, &previous);
  } else {
    posix_spawnattr_setsigdefault(&attributes, &pipeOnly);
    flags |= POSIX_SPAWN_SETSIGDEF;
  }
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signal : faults.blockedSignals) sigaddset(&blocked, signal);
  posix_spawnattr_setsigmask(&attributes, &blocked);
  flags |= POSIX_SPAWN_SETSIGMASK;
  posix_spawnattr_setflags(&attributes, flags);
  pid_t pid = 0;
  const std::string program = argv.front();
  std::vector<char*> cargv = pointers(argv), cenv = pointers(env);
  const int rc =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, cargv.data(), cenv.data());
  if (faults.sigpipeIgnored) ::sigaction(SIGPIPE, &previous, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + program);
  return pid;
}

// Keeps at most `readLines` lines of `got`, counting in `lines`.
std::string_view keepLines(std::string_view got, std::size_t readLines, std::size_t& lines) {
  std::size_t end = 0;
  while (lines < readLines && end < got.size()) {
    const std::size_t newline = got.find('\n', end);
    if (newline == std::string_view::npos) {
      end = got.size();
    } else {
      end = newline + 1;
      ++lines;
    }
  }
  return got.substr(0, end);
}

// Whether `line` is a line of a trace: "N# call", with N padded or not.
bool traceLine(std::string_view line) {
  line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
  const std::size_t digits = std::min(line.find_first_not_of("0123456789"), line.size());
  return digits > 0 && line.substr(digits).starts_with("# ");
}

// Grows `fd`'s pipe to 1 MiB, the most an unprivileged process may ask for, and fills
// it, so that the program's own growing finds it full.
void fillPipe(int fd) {
  ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::fcntl(fd, F_SETFL, flags);
}

// One program that RunFaulty runs, from its start to its status: the pipes it was
// given, what has been read from them, and what the faults still have to do.
class FaultyRun {
 public:
  FaultyRun(const std::string& path, const std::vector<std::string>& args, const Faults& faults);
  FaultyRun(const FaultyRun&) = delete;
  FaultyRun& operator=(const FaultyRun&) = delete;

  // Reads the program's outputs until both are closed, and waits for its end.
  FaultyResult Wait();

 private:
  void step();
  void read(std::size_t stream, bool resumed);
  void react();
  bool wrote(std::string_view text) const {
    return result_.out.find(text) != std::string::npos ||
           result_.err.find(text) != std::string::npos;
  }
  void killPastTheLimit() {
    if (Clock::now() < deadline_ || result_.killed) return;
    ::kill(pid_, SIGKILL);
    result_.killed = true;
  }
  void closeStream(std::size_t stream) {
    ::close(fds_[stream].fd);
    fds_[stream].fd = -1;
    --open_;
  }

  const Faults& faults_;
  const bool toFile_;
  Pipe out_, err_, in_;
  Clock::time_point started_, deadline_;
  pid_t pid_ = 0;
  std::array<pollfd, 2> fds_{};
  int open_ = 0;
  FaultyResult result_;
  bool exited_ = false;
  int status_ = 0;
  bool watched_ = false;
  std::size_t lines_ = 0, signalsSent_ = 0;
  Clock::time_point firstSignal_;
  bool holding_ = false;  // `holdStdinFrom` has shown, since `holdingSince_`
  Clock::time_point holdingSince_;
  std::array<char, 65536> buf_{};
};

FaultyRun::FaultyRun(const std::string& path, const std::vector<std::string>& args,
                     const Faults& faults)
    : faults_(faults),
      toFile_(!faults.stdoutFile.empty() || faults.stdoutFd >= 0),
      out_(toFile_ ? Pipe{} : makePipe()),
      err_(makePipe()),
      in_(faults.holdStdin.count() > 0 ? makePipe() : Pipe{}) {
  // A reader of no lines is gone before the program starts, so that even its first
  // write finds the pipe closed.
  const bool goneAtStart = !toFile_ && faults.readLines == 0;
  if (goneAtStart) ::close(out_.read);
  if (faults.stdoutNonBlocking && !toFile_) {
    ::fcntl(out_.write, F_SETFL, ::fcntl(out_.write, F_GETFL) | O_NONBLOCK);
  }
  if (faults.fillStderr) fillPipe(err_.write);
  if (faults.fillStdout && !toFile_) fillPipe(out_.write);
  started_ = Clock::now();
  deadline_ = started_ + faults.limit;
  pid_ = spawn(commandLine(path, args, faults), environment(faults), faults, in_, out_, err_);
  if (!toFile_) ::close(out_.write);
  ::close(err_.write);
  if (in_.read >= 0) ::close(in_.read);
  fds_ = {pollfd{goneAtStart ? -1 : out_.read, POLLIN, 0}, pollfd{err_.read, POLLIN, 0}};
  open_ = toFile_ || goneAtStart ? 1 : 2;
  // Standard error that is the test's own descriptor is read by the test.
  if (faults.stderrClosed || faults.stderrFd >= 0) closeStream(1);
}

FaultyResult FaultyRun::Wait() {
  while (open_ > 0) step();
  if (in_.write >= 0) ::close(in_.write);
  if (!exited_) {
    // Without pipes left to read (the test reads the program's outputs itself), the
    // limit still holds.
    while (::waitpid(pid_, &status_, WNOHANG) == 0) {
      killPastTheLimit();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    result_.elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
  }
  if (WIFSIGNALED(status_)) {
    result_.signal = WTERMSIG(status_);
    result_.status = 128 + result_.signal;
  } else {
    result_.status = WEXITSTATUS(status_);
  }
  return std::move(result_);
}

// One wait for the program's outputs, what they bring, and what it calls for.
void FaultyRun::step() {
  const auto now = Clock::now();
  if (faults_.closeStdoutAfter.count() > 0 && fds_[0].fd >= 0 &&
      now - started_ >= faults_.closeStdoutAfter) {
    closeStream(0);
  }
  killPastTheLimit();
  // A stalled reader takes nothing from standard output until the program has
  // ended, which is polled for.
  const bool resumed =
      faults_.resumeStdoutAfter.count() > 0 && now - started_ >= faults_.resumeStdoutAfter;
  const bool stalled = (faults_.stallStdout || faults_.fillStdout ||
                        (faults_.readBytesThenStall > 0 && !resumed &&
                         result_.out.size() >= faults_.readBytesThenStall)) &&
                       !exited_;
  const bool errStalled = (faults_.stallStderr || faults_.fillStderr) && !exited_;
  fds_[0].events = stalled ? 0 : POLLIN;
  fds_[1].events = errStalled ? 0 : POLLIN;
  int timeout =
      result_.killed
          ? -1
          : static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now).count()) +
                1;
  // The end of the program is seen as it happens, not when its pipes are empty.
  if (!exited_) timeout = std::min(timeout < 0 ? 10 : timeout, 10);
  if (::poll(fds_.data(), fds_.size(), timeout) < 0) {
    if (errno == EINTR) return;
    throw std::runtime_error("poll failed");
  }
  if (!exited_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) {
    exited_ = true;
    result_.elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
  }
  for (std::size_t i = 0; i < fds_.size(); ++i) {
    if (fds_[i].fd < 0 || fds_[i].revents == 0) continue;
    if ((i == 0 && stalled) || (i == 1 && errStalled)) continue;
    read(i, resumed);
  }
  react();
}

// Reads what standard output (0) or standard error (1) holds, as the reader the
// faults make reads it.
void FaultyRun::read(std::size_t stream, bool resumed) {
  std::size_t want = buf_.size();
  // A slow reader is slow while the program runs, and then takes what is left.
  const bool slow = stream == 0 && faults_.readBytesPerSecond > 0 && !exited_;
  if (slow) {
    want =
        std::clamp<std::size_t>(faults_.readBytesPerSecond / 100, 1, buf_.size());  // every 10 ms
  }
  if (stream == 0 && faults_.readBytesThenStall > 0 && !exited_ && !resumed) {
    want = std::min(want, faults_.readBytesThenStall - result_.out.size());
  }
  const ssize_t n = ::read(fds_[stream].fd, buf_.data(), want);
  if (n <= 0) {
    closeStream(stream);
    return;
  }
  std::string_view got(buf_.data(), static_cast<std::size_t>(n));
  if (stream == 0 && faults_.readLines != Faults{}.readLines) {
    // Keep exactly the lines asked for, then go away as `head -n` does.
    got = keepLines(got, faults_.readLines, lines_);
    if (lines_ >= faults_.readLines) closeStream(stream);
  }
  (stream == 0 ? result_.out : result_.err).append(got);
  if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// What the faults do once the program has written what they wait for, or has run as
// long: signals sent, the watcher run, standard input closed.
void FaultyRun::react() {
  const bool signalDue = faults_.signalAfter.count() > 0
                             ? Clock::now() - started_ >= faults_.signalAfter
                             : wrote(faults_.signalWhen);
  if (faults_.watch && !watched_ && wrote(faults_.watchWhen)) {
    watched_ = true;
    faults_.watch(pid_, result_);
  }
  if (signalsSent_ == 0 && signalDue) firstSignal_ = Clock::now();
  while (signalsSent_ < faults_.signals.size() && (signalDue || signalsSent_ > 0) &&
         Clock::now() - firstSignal_ >= faults_.signalGap * static_cast<int>(signalsSent_)) {
    ::kill(pid_, faults_.signals[signalsSent_++]);
  }
  if (in_.write >= 0 && !holding_ && wrote(faults_.holdStdinFrom)) {
    holding_ = true;
    holdingSince_ = Clock::now();
  }
  // Taken before the close, so that the program's read ends later still.
  if (const auto closing = Clock::now(); holding_ && closing - holdingSince_ >= faults_.holdStdin) {
    ::close(in_.write);
    in_.write = -1;
    holding_ = false;
    result_.stdinHeld = closing - holdingSince_;
  }
}

}  // namespace

FaultyResult RunFaulty(const std::string& path, const std::vector<std::string>& args,
                       const Faults& faults) {
  return FaultyRun(path, args, faults).Wait();
}

Result RunProgram(const std::string& path, const std::vector<std::string>& args) {
  FaultyResult run = RunFaulty(path, args, Faults{});
  return Result{std::move(run.out), std::move(run.err), run.status, run.signal};
}

std::vector<std::string> StartedChecks(std::string_view out) {
  constexpr std::string_view kRun = "=== RUN   ";
  std::vector<std::string> names;
  for (std::size_t at = out.find(kRun); at != std::string_view::npos; at = out.find(kRun, at)) {
    at += kRun.size();
    names.emplace_back(out.substr(at, out.find('\n', at) - at));
  }
  return names;
}

std::string MaskDurations(std::string text) {
  // A scan for "(" digits "." two digits "s)", not std::regex, about which GCC 12
  // warns in the sanitizer builds.
  const auto digit = [&](std::size_t k) {
    return k < text.size() && text[k] >= '0' && text[k] <= '9';
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '(') continue;
    std::size_t k = i + 1;
    while (digit(k)) ++k;
    if (k > i + 1 && k + 4 < text.size() && text[k] == '.' && digit(k + 1) && digit(k + 2) &&
        text[k + 3] == 's' && text[k + 4] == ')') {
      text[k + 1] = 'X';
      text[k + 2] = 'X';
    }
  }
  return text;
}

std::string MaskTraces(std::string_view text) {
  std::string masked;
  bool inTrace = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    const bool traced = traceLine(line);
    if (!traced) {
      masked += line;
      if (end < text.size()) masked += '\n';
    } else if (!inTrace) {
      masked += "<frames>\n";
    }
    inTrace = traced;
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return masked;
}

}  // namespace testproc
