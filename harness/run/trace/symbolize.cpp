#include "harness/run/trace/symbolize.hpp"

#include <backtrace.h>
#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace harness {
namespace {

void ignoreError(void*, const char*, int) {}

// Made on first use and kept: reading the debug information is the slow part.
backtrace_state* state() {
  static backtrace_state* const state =
      ::backtrace_create_state(nullptr, /*threaded=*/1, ignoreError, nullptr);
  return state;
}

std::string demangle(const char* name) {
  if (name == nullptr) return {};
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

int addCall(void* data, std::uintptr_t, const char* file, int line, const char* function) {
  static_cast<std::vector<SourceCall>*>(data)->push_back(
      {demangle(function), file != nullptr ? file : "", file != nullptr ? line : 0});
  return 0;
}

void addSymbol(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
  static_cast<std::string*>(data)->assign(demangle(symbol));
}

// "run" for "harness::Runner::run(harness::Check const&)", "sleep_for" for
// "void std::this_thread::sleep_for<long>(...)": the name without its scope, template
// arguments, parameters or result.
std::string_view baseName(std::string_view name) {
  constexpr std::string_view kAnonymous = "(anonymous namespace)::";
  for (std::size_t at = name.find(kAnonymous); at != std::string_view::npos;
       at = name.find(kAnonymous)) {
    name.remove_prefix(at + kAnonymous.size());
  }
  name = name.substr(0, name.find('('));
  if (name.ends_with('>')) {
    int depth = 0;
    for (std::size_t i = name.size(); i-- > 0;) {
      depth += name[i] == '>' ? 1 : name[i] == '<' ? -1 : 0;
      if (depth == 0) {
        name = name.substr(0, i);
        break;
      }
    }
  }
  if (const std::size_t scope = name.rfind("::"); scope != std::string_view::npos) {
    name.remove_prefix(scope + 2);
  }
  if (const std::size_t space = name.rfind(' '); space != std::string_view::npos) {
    name.remove_prefix(space + 1);
  }
  return name;
}

}  // namespace

std::vector<SourceCall> Symbolize(const void* pc) {
  std::vector<SourceCall> calls;
  const auto address = reinterpret_cast<std::uintptr_t>(pc);
  if (backtrace_state* s = state()) {
    ::backtrace_pcinfo(s, address, addCall, ignoreError, &calls);
    // The debug information may name a function bare ("run", with neither its scope
    // nor its parameters), or not at all, or stop short of the function that holds
    // the inlined calls; the symbol table names that function in full.
    std::string symbol;
    ::backtrace_syminfo(s, address, addSymbol, ignoreError, &symbol);
    if (calls.empty()) calls.emplace_back();
    std::string& outermost = calls.back().function;
    const bool bare = outermost.find('(') == std::string::npos;
    if (!symbol.empty()) {
      const bool sameFunction = baseName(outermost) == baseName(symbol);
      // For a C function the table has its public name; for a bare one, its full name.
      if (outermost.empty() || (bare && (symbol.find('(') == std::string::npos || sameFunction))) {
        outermost = std::move(symbol);
      } else if (!sameFunction) {
        calls.push_back({std::move(symbol), "", 0});  // the function holding the inlined calls
      }
    }
  }
  if (calls.empty()) calls.emplace_back();
  return calls;
}

}  // namespace harness
