// Taking a lock that an end of the process waits for only until a deadline.
#pragma once

#include <chrono>
#include <optional>
#include <thread>

namespace harness {

// What `tryTake()` gives (an optional) once it gives one, trying every millisecond,
// or none once `deadline` has passed; `whileWaiting()` runs before each wait. The
// lock itself is a plain mutex, on which every other taker sleeps: the end alone
// polls, since while it waits it must act on whoever holds the lock (interrupt a
// writer that blocks, say), which a blocking timed lock would not let it do.
template <typename TryTake, typename WhileWaiting>
auto TakeUntil(std::chrono::steady_clock::time_point deadline, TryTake tryTake,
               WhileWaiting whileWaiting) -> decltype(tryTake()) {
  for (;;) {
    if (auto taken = tryTake()) return taken;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    whileWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace harness
