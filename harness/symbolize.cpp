#include "harness/symbolize.hpp"

#include <backtrace.h>
#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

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

}  // namespace

std::vector<SourceCall> Symbolize(const void* pc) {
  std::vector<SourceCall> calls;
  const auto address = reinterpret_cast<std::uintptr_t>(pc);
  if (backtrace_state* s = state()) {
    ::backtrace_pcinfo(s, address, addCall, ignoreError, &calls);
    // The debug information may name a function bare ("run", with neither its scope
    // nor its parameters), or not at all; the symbol table names the function that
    // holds the address in full.
    std::string symbol;
    ::backtrace_syminfo(s, address, addSymbol, ignoreError, &symbol);
    if (calls.empty()) calls.emplace_back();
    std::string& outermost = calls.back().function;
    if (!symbol.empty() && outermost.find('(') == std::string::npos) outermost = std::move(symbol);
  }
  if (calls.empty()) calls.emplace_back();
  return calls;
}

}  // namespace harness
