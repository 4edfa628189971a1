// Starts a program with signals pending, as a caller that blocked them and then
// received them leaves them: `with-pending-signals N... -- PROGRAM ARGS...` blocks the
// signals numbered N (offsets from SIGRTMIN, written +3, or plain numbers), sends each
// to itself, and execs PROGRAM, which starts with them blocked and pending.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  sigset_t signals;
  sigemptyset(&signals);
  int at = 1;
  for (; at < argc && std::string_view(argv[at]) != "--"; ++at) {
    const std::string_view number = argv[at];
    const int signal =
        number.starts_with('+') ? SIGRTMIN + std::atoi(argv[at] + 1) : std::atoi(argv[at]);
    sigaddset(&signals, signal);
  }
  if (at + 1 >= argc) {
    std::fputs("usage: with-pending-signals N... -- PROGRAM ARGS...\n", stderr);
    return 2;
  }
  ::sigprocmask(SIG_BLOCK, &signals, nullptr);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&signals, signal) == 1) ::kill(::getpid(), signal);
  }
  ::execv(argv[at + 1], argv + at + 1);
  std::perror("with-pending-signals: exec");
  return 127;
}
