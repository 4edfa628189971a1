// Threads of the harness, each with a stack of a size it chooses, whatever the
// shell's `ulimit -s` says (which threads would otherwise take as theirs), and a name
// that its traces and reports show.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace harness {

// Enough for the solvers and for the reports written on a check's thread.
inline constexpr std::size_t kCheckStack = std::size_t{8} << 20;
// For the harness's own threads: the alarm and the signal watcher.
inline constexpr std::size_t kServiceStack = std::size_t{2} << 20;

// What the calling thread is for: the purpose its Thread was started with, or
// "runner" on a thread that no Thread started.
std::string_view CurrentThreadPurpose();

// A started thread, joined when the object ends.
class Thread {
 public:
  // Starts `body` on a thread with `stackSize` bytes of stack. `purpose`, which must
  // outlive the thread, names it; a thread that cannot be started is a stop:
  // "cannot start a thread for TestPart1: Resource temporarily unavailable".
  Thread(std::string_view purpose, std::size_t stackSize, std::function<void()> body);
  ~Thread() { Join(); }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Waits until the body has returned.
  void Join();
  pthread_t Id() const { return id_; }

 private:
  struct Start {
    std::string_view purpose;
    std::function<void()> body;
  };
  static void* run(void* start);

  std::unique_ptr<Start> start_;
  pthread_t id_{};
  bool joinable_ = false;
};

}  // namespace harness
