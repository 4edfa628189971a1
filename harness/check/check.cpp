/*
 * Formats what a check logs and records its failure. LogError returns after marking the check
 * failed, so several errors can gather in held_, while FailNow leaves by exception.
 */
#include "harness/check/check.hpp"

#include "harness/check/fail_now.hpp"
#include "utils/output.hpp"
#include "utils/split.hpp"

namespace harness {

std::string Decorate(std::string_view text, std::string_view file, unsigned line) {
  std::string out = "    " + std::string(file) + ":" + std::to_string(line) + ": ";
  std::vector<std::string_view> pieces = utils::SplitLines(text);
  // The first line is written also when there is nothing to put on it.
  if (pieces.empty()) pieces.emplace_back();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += "        ";
    out += pieces[i];
    out += '\n';
  }
  return out;
}

void T::LogError(std::string_view text, std::source_location where) {
  std::string_view file = where.file_name();
  if (!settings_.fullPath) {
    // Cuts after the last separator of either kind: "src/day22/a.cpp" becomes "a.cpp".
    if (const std::size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos) {
      file.remove_prefix(slash + 1);
    }
  }
  const std::string decorated = Decorate(text, file, where.line());
  failed_ = true;
  if (settings_.verbose) {
    utils::Print(decorated);
  } else {
    held_ += decorated;
  }
}

void T::FailNow() {
  failed_ = true;
  // Unwinding destroys the check's locals on the way out; a catch-all inside the check would
  // swallow the signal.
  throw FailNowSignal{};
}

}  // namespace harness
