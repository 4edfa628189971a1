// The causes of an end of the run, each of which gathers its facts and goes the one
// path of end/ending.hpp to _exit: a stop (the stop handler), the timeout (the alarm,
// or the runner past the limit), a signal (the signal watcher) and a reader of
// standard output that went away (standard output's failure policy).
#pragma once

#include "harness/run/report.hpp"

namespace harness {

// What escaped a thread of the run, `stop`: its report, status 2.
[[noreturn]] void EndWithStop(const StopFacts& stop) noexcept;
// The run outlived its limit: the timeout's report, status 2. Returns, doing nothing,
// where the run's own return was claimed first (the alarm woke late to a run that
// ended within its limit); a caller on another thread parks where another end is on
// its way. Called on the runner's thread, its trace is the runner's.
[[gnu::noinline]] void EndWithTimeout() noexcept;
// `signal` came: what standard output holds goes out, and the process dies of the
// signal. Returns where another end is on its way, so that the watcher may take a
// second signal; leaves at once where the run is returning from main.
void EndWithSignal(int signal) noexcept;

// The handling of a write to the run's standard output that failed: a writer that met
// an end's freeze parks; one that the limit gave up ends the run as the timeout; a
// reader that went away ends the process by SIGPIPE, as a broken pipe ends a program
// (also where SIGPIPE was ignored); any other failure is a stop.
void OnStdoutFailure(int error);
// The same for standard error, whose failures but those two are ignored.
void OnStderrFailure(int error);

}  // namespace harness
