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

}  // namespace

FaultyResult RunFaulty(const std::string& path, const std::vector<std::string>& args,
                       const Faults& faults) {
  const bool toFile = !faults.stdoutFile.empty() || faults.stdoutFd >= 0;
  const Pipe out = toFile ? Pipe{} : makePipe(), err = makePipe();
  const bool holdsStdin = faults.holdStdin.count() > 0;
  Pipe in = holdsStdin ? makePipe() : Pipe{};
  // A reader of no lines is gone before the program starts, so that even its first
  // write finds the pipe closed.
  const bool goneAtStart = !toFile && faults.readLines == 0;
  if (goneAtStart) ::close(out.read);
  if (faults.stdoutNonBlocking && !toFile) {
    ::fcntl(out.write, F_SETFL, ::fcntl(out.write, F_GETFL) | O_NONBLOCK);
  }
  if (faults.fillStderr) fillPipe(err.write);
  if (faults.fillStdout && !toFile) fillPipe(out.write);
  const auto started = Clock::now();
  const pid_t pid =
      spawn(commandLine(path, args, faults), environment(faults), faults, in, out, err);
  if (!toFile) ::close(out.write);
  ::close(err.write);
  if (holdsStdin) ::close(in.read);
  bool holding = false;  // `holdStdinFrom` has shown, since `holdingSince`
  Clock::time_point holdingSince;

  FaultyResult result;
  const auto deadline = started + faults.limit;
  std::array<pollfd, 2> fds{pollfd{goneAtStart ? -1 : out.read, POLLIN, 0},
                            pollfd{err.read, POLLIN, 0}};
  std::array<std::string*, 2> sinks{&result.out, &result.err};
  int open = toFile || goneAtStart ? 1 : 2;
  bool watched = false;
  std::size_t lines = 0, signalsSent = 0;
  Clock::time_point firstSignal;
  bool exited = false;
  int status = 0;
  const auto closeStream = [&](std::size_t i) {
    ::close(fds[i].fd);
    fds[i].fd = -1;
    --open;
  };
  // Standard error that is the test's own descriptor is read by the test.
  if (faults.stderrClosed || faults.stderrFd >= 0) closeStream(1);
  char buf[65536];
  while (open > 0) {
    const auto now = Clock::now();
    if (faults.closeStdoutAfter.count() > 0 && fds[0].fd >= 0 &&
        now - started >= faults.closeStdoutAfter) {
      closeStream(0);
    }
    if (now >= deadline && !result.killed) {
      ::kill(pid, SIGKILL);
      result.killed = true;
    }
    // A stalled reader takes nothing from standard output until the program has
    // ended, which is polled for.
    const bool resumed =
        faults.resumeStdoutAfter.count() > 0 && now - started >= faults.resumeStdoutAfter;
    const bool stalled = (faults.stallStdout || faults.fillStdout ||
                          (faults.readBytesThenStall > 0 && !resumed &&
                           result.out.size() >= faults.readBytesThenStall)) &&
                         !exited;
    const bool errStalled = (faults.stallStderr || faults.fillStderr) && !exited;
    fds[0].events = stalled ? 0 : POLLIN;
    fds[1].events = errStalled ? 0 : POLLIN;
    int timeout =
        result.killed
            ? -1
            : static_cast<int>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) +
                  1;
    // The end of the program is seen as it happens, not when its pipes are empty.
    if (!exited) timeout = std::min(timeout < 0 ? 10 : timeout, 10);
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    if (!exited && ::waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      result.elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      if ((i == 0 && stalled) || (i == 1 && errStalled)) continue;
      std::size_t want = sizeof buf;
      // A slow reader is slow while the program runs, and then takes what is left.
      const bool slow = i == 0 && faults.readBytesPerSecond > 0 && !exited;
      if (slow) {
        want =
            std::clamp<std::size_t>(faults.readBytesPerSecond / 100, 1, sizeof buf);  // every 10 ms
      }
      if (i == 0 && faults.readBytesThenStall > 0 && !exited && !resumed) {
        want = std::min(want, faults.readBytesThenStall - result.out.size());
      }
      const ssize_t n = ::read(fds[i].fd, buf, want);
      if (n <= 0) {
        closeStream(i);
        continue;
      }
      std::string_view got(buf, static_cast<std::size_t>(n));
      if (i == 0 && faults.readLines != Faults{}.readLines) {
        // Keep exactly the lines asked for, then go away as `head -n` does.
        got = keepLines(got, faults.readLines, lines);
        if (lines >= faults.readLines) closeStream(i);
      }
      sinks[i]->append(got);
      if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool signalDue = faults.signalAfter.count() > 0
                               ? Clock::now() - started >= faults.signalAfter
                               : result.out.find(faults.signalWhen) != std::string::npos ||
                                     result.err.find(faults.signalWhen) != std::string::npos;
    if (faults.watch && !watched &&
        (result.out.find(faults.watchWhen) != std::string::npos ||
         result.err.find(faults.watchWhen) != std::string::npos)) {
      watched = true;
      faults.watch(pid, result);
    }
    if (signalsSent == 0 && signalDue) firstSignal = Clock::now();
    while (signalsSent < faults.signals.size() && (signalDue || signalsSent > 0) &&
           Clock::now() - firstSignal >= faults.signalGap * static_cast<int>(signalsSent)) {
      ::kill(pid, faults.signals[signalsSent++]);
    }
    if (in.write >= 0 && !holding &&
        (result.out.find(faults.holdStdinFrom) != std::string::npos ||
         result.err.find(faults.holdStdinFrom) != std::string::npos)) {
      holding = true;
      holdingSince = Clock::now();
    }
    // Taken before the close, so that the program's read ends later still.
    if (const auto closing = Clock::now(); holding && closing - holdingSince >= faults.holdStdin) {
      ::close(in.write);
      in.write = -1;
      holding = false;
      result.stdinHeld = closing - holdingSince;
    }
  }
  if (in.write >= 0) ::close(in.write);
  if (!exited) {
    // Without pipes left to read (the test reads the program's outputs itself), the
    // limit still holds.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() >= deadline && !result.killed) {
        ::kill(pid, SIGKILL);
        result.killed = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  }
  if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.status = 128 + result.signal;
  } else {
    result.status = WEXITSTATUS(status);
  }
  return result;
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
