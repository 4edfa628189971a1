#include "harness/run/trace/trace.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <source_location>
#include <span>
#include <string_view>
#include <vector>

#include "harness/run/trace/symbolize.hpp"
#include "harness/run/trace/trace_names.hpp"

namespace harness {
namespace {

// The return addresses that the boundary functions record: where each returns to.
// They are the same for every call, so the first call's value stands for all.
std::atomic<const void*> gCheckCaller{nullptr};
std::atomic<const void*> gBodyCaller{nullptr};
std::atomic<const void*> gRunnerCaller{nullptr};

// Keeps the boundary's call out of tail position, so that its frame stays.
void keepFrame() { asm volatile("" ::: "memory"); }

// The calls of `frames` that are the thread's own: above CallCheck or CallThreadBody,
// whichever comes first, or up to main's call of the runner. All of them where no
// boundary is among them.
std::span<void* const> ownCalls(const Frames& frames) {
  const std::span<void* const> all = frames.View();
  const void* const check = gCheckCaller.load();
  const void* const body = gBodyCaller.load();
  const void* const runner = gRunnerCaller.load();
  // Entry k returns into the caller of the function of entry k - 1.
  for (std::size_t k = 1; k < all.size(); ++k) {
    if (all[k] == check || all[k] == body) return all.first(k - 1);
    if (all[k] == runner) return all.first(k + 1);
  }
  return all;
}

// The source root as the compiler records the project's paths: this file's own path
// as recorded (absolute, or as a prefix map wrote it, "./harness/run/trace/trace.cpp")
// less its place in the tree. No path of the build folder is kept in the program.
std::string_view sourceRoot() {
  constexpr std::string_view kThisFile = "harness/run/trace/trace.cpp";
  const std::string_view recorded = std::source_location::current().file_name();
  if (!recorded.ends_with(kThisFile)) return {};
  return recorded.substr(0, recorded.size() - kThisFile.size());
}

// "libc.so.6+0x29d8f": where `pc` lies, for a call without a name or a line.
std::string moduleOffset(const void* pc) {
  Dl_info info{};
  if (::dladdr(pc, &info) == 0 || info.dli_fname == nullptr) return "unknown module";
  std::string_view module = info.dli_fname;
  module.remove_prefix(std::min(module.size(), module.find_last_of('/') + 1));
  char offset[24];
  std::snprintf(offset, sizeof offset, "+0x%zx",
                static_cast<std::size_t>(static_cast<const char*>(pc) -
                                         static_cast<const char*>(info.dli_fbase)));
  return std::string(module) + offset;
}

struct Call {
  SourceCall source;
  const void* pc = nullptr;
};

std::vector<Call> symbolize(const Frames& frames) {
  const std::span<void* const> own = ownCalls(frames);
  std::vector<Call> calls;
  for (std::size_t i = 0; i < own.size(); ++i) {
    // A return address points after its call; one byte back lies within it, also
    // when the call was the last thing in its function.
    const bool exact = frames.Interrupted() && i == 0;
    const auto* pc = static_cast<const char*>(own[i]) - (exact ? 0 : 1);
    for (SourceCall& source : Symbolize(pc)) calls.push_back({std::move(source), pc});
  }
  return calls;
}

std::string format(std::span<const Call> calls, bool truncated) {
  std::string out;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const SourceCall& call = calls[i].source;
    out += (i < 10 ? " " : "") + std::to_string(i) + "# ";
    out += call.function.empty() ? "??" : ShortenName(call.function);
    if (call.line > 0) {
      out += " at " + std::string(RelativePath(call.file, sourceRoot())) + ":" +
             std::to_string(call.line);
    } else {
      out += " (" + moduleOffset(calls[i].pc) + ": no debug information)";
    }
    out += '\n';
  }
  if (truncated) out += "    ... (outer calls not shown)\n";
  return out;
}

}  // namespace

void CallCheck(CheckFunction check, T& t) {
  gCheckCaller.store(__builtin_return_address(0));
  check(t);
  keepFrame();
}

void CallThreadBody(const std::function<void()>& body) {
  gBodyCaller.store(__builtin_return_address(0));
  body();
  keepFrame();
}

void SetRunnerCaller(const void* returnAddress) { gRunnerCaller.store(returnAddress); }

std::string FormatTrace(const Frames& frames) {
  return format(symbolize(frames), frames.Truncated());
}

std::string FormatThrownTrace(const Frames& frames) {
  const std::vector<Call> calls = symbolize(frames);
  // The thread ended inside the throw of what escaped: its trace starts at the thrower.
  std::size_t first = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].source.function.starts_with("__cxa_throw") ||
        calls[i].source.function.starts_with("__cxa_rethrow")) {
      first = i + 1;
    }
  }
  return format(std::span(calls).subspan(first), frames.Truncated());
}

}  // namespace harness
