#include "harness/check/check.hpp"

#include "harness/check/fail_now.hpp"
#include "utils/output.hpp"

namespace harness {

std::string Decorate(std::string_view text, std::string_view file, unsigned line) {
  std::string out = "    " + std::string(file) + ":" + std::to_string(line) + ": ";
  if (text.ends_with('\n')) text.remove_suffix(1);
  bool first = true;
  for (;;) {
    const std::size_t newline = text.find('\n');
    if (!first) out += "        ";
    out += text.substr(0, newline);
    out += '\n';
    first = false;
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  return out;
}

void T::LogError(std::string_view text, std::source_location where) {
  std::string_view file = where.file_name();
  if (!settings_.fullPath) {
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
  throw FailNowSignal{};
}

}  // namespace harness
