// A check and its handle.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace harness {

class T;
using CheckFunction = void (*)(T&);

// An entry of a program's check table.
struct Check {
  std::string_view name;
  CheckFunction function;
};

// Entries of the tables that this harness does not run; they exist so that a
// program states its tables in full.
struct Benchmark {
  std::string_view name;
};
struct FuzzTarget {
  std::string_view name;
};
struct Example {
  std::string_view name;
};

// How a run reports what a check logs.
struct LogSettings {
  bool verbose = false;   // write logged text at once, not after the result line
  bool fullPath = false;  // name the source file by its full path, not its base name
};

// The handle of one run of one check. A check reports only through it.
class T {
 public:
  T(std::string_view name, LogSettings settings) : name_(name), settings_(settings) {}
  T(const T&) = delete;
  T& operator=(const T&) = delete;

  std::string_view Name() const { return name_; }
  bool Failed() const { return failed_; }

  // Records `text` decorated with `where` (written at once in verbose mode, else
  // held for the result line) and marks the check failed.
  void LogError(std::string_view text, std::source_location where);

  // Marks the check failed and ends it at once: nothing after the call runs.
  [[noreturn]] void FailNow();

  // The text logged and not yet written.
  const std::string& HeldOutput() const { return held_; }

 private:
  std::string_view name_;
  LogSettings settings_;
  bool failed_ = false;
  std::string held_;
};

// `text` decorated for the log: "    file:line: " before its first line, eight
// spaces before every further line, a final empty line dropped.
std::string Decorate(std::string_view text, std::string_view file, unsigned line);

}  // namespace harness
