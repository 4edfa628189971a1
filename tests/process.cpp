/*
 * Starts a child program, collects what it writes to standard output and error through pipes, and
 * reports how it ended; a text helper masks durations so that such output can be compared.
 * RunFaulty does the work: it arranges descriptors and signal handling, spawns, polls the pipes
 * until they are closed, then reaps the child. RunProgram takes the same path with default faults.
 * Setting sigpipeIgnored changes the calling process's own SIGPIPE handling around the spawn, so
 * its other threads share the change for that moment.
 */
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace testproc {

FaultyResult RunFaulty(const std::string& path, const std::vector<std::string>& args,
                       const Faults& faults) {
  const bool toFile = !faults.stdoutFile.empty();
  int outPipe[2] = {-1, -1}, errPipe[2];
  // Close-on-exec keeps the original pipe descriptors out of the child, while the dup2 copies on 1
  // and 2 stay open. A stray write end would hold back end of file.
  if ((!toFile && ::pipe2(outPipe, O_CLOEXEC) != 0) || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (toFile) {
    posix_spawn_file_actions_addopen(&actions, 1, faults.stdoutFile.c_str(), O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  }
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // An ignored signal stays ignored in the new program, a defaulted one is reset.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  struct sigaction ignore = {};
  struct sigaction previous = {};
  ignore.sa_handler = SIG_IGN;
  if (faults.sigpipeIgnored) {
    ::sigaction(SIGPIPE, &ignore, &previous);
  } else {
    posix_spawnattr_setsigdefault(&attributes, &pipeOnly);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }

  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, cargv.data(), environ);
  if (faults.sigpipeIgnored) ::sigaction(SIGPIPE, &previous, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // As long as this process held a write end, the reads below would never see end of file.
  if (!toFile) ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (rc != 0) throw std::runtime_error("cannot start " + path);

  FaultyResult result;
  const auto deadline = std::chrono::steady_clock::now() + faults.limit;
  // With a file as standard output, outPipe[0] is -1; poll skips negative descriptors, including
  // those closeStream has retired.
  std::array<pollfd, 2> fds{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
  std::array<std::string*, 2> sinks{&result.out, &result.err};
  int open = toFile ? 1 : 2;
  std::size_t lines = 0;
  const auto closeStream = [&](std::size_t i) {
    ::close(fds[i].fd);
    fds[i].fd = -1;
    --open;
  };
  if (!toFile && faults.readLines == 0) closeStream(0);
  char buf[65536];
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 && !result.killed) {
      ::kill(pid, SIGKILL);
      result.killed = true;
    }
    // Rounded up: 5.7 ms left counts as 5, and waiting 6 avoids waking before the deadline. After
    // the kill, the wait is for end of file alone.
    const int timeout = result.killed ? -1 : static_cast<int>(left.count()) + 1;
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        closeStream(i);
        continue;
      }
      std::string_view got(buf, static_cast<std::size_t>(n));
      // With readLines 2 and one line already read, a chunk of "b\nc\n" gives end 2, so "b\n" is
      // kept and the pipe is closed.
      if (i == 0 && faults.readLines != Faults{}.readLines) {
        // Keep exactly the lines asked for, then go away as `head -n` does.
        std::size_t end = 0;
        while (lines < faults.readLines && end < got.size()) {
          const std::size_t newline = got.find('\n', end);
          if (newline == std::string_view::npos) {
            end = got.size();
          } else {
            end = newline + 1;
            ++lines;
          }
        }
        got = got.substr(0, end);
        if (lines >= faults.readLines) closeStream(i);
      }
      sinks[i]->append(got);
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program killed at the limit shows 137, as SIGKILL is 9.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

Result RunProgram(const std::string& path, const std::vector<std::string>& args) {
  return RunFaulty(path, args, Faults{});
}

std::string MaskDurations(std::string text) {
  // A scan for "(" digits "." two digits "s)", not std::regex, about which GCC 12
  // warns in the sanitizer builds.
  const auto digit = [&](std::size_t k) {
    return k < text.size() && text[k] >= '0' && text[k] <= '9';
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '(') {
      std::size_t k = i + 1;
      while (digit(k)) ++k;
      // In "(0.01s)" k stops at index 2, the point, and k + 4 is 6, the closing bracket; that
      // bound is tested before the reads that rely on it. A bracket that fails is copied and the
      // scan resumes just after it.
      if (k > i + 1 && k + 4 < text.size() && text[k] == '.' && digit(k + 1) && digit(k + 2) &&
          text[k + 3] == 's' && text[k + 4] == ')') {
        out += "(X.XXs)";
        i = k + 5;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace testproc
