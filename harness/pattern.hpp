// Patterns that select checks by name: regular expressions matched anywhere in the
// name, in linear time. Repetition counts go up to 1000; the compiled form may take
// up to 64 MiB, room for any one item repeated 1000 times.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace harness {

class Pattern {
 public:
  // The compiled pattern, or the reason it is not a valid one, naming the failing
  // part ("missing ): (").
  struct Compiled;
  static Compiled Compile(std::string_view pattern);

  bool Matches(std::string_view name) const;

  Pattern(Pattern&&) noexcept;
  Pattern& operator=(Pattern&&) noexcept;
  ~Pattern();

 private:
  explicit Pattern(std::unique_ptr<re2::RE2> re);
  std::unique_ptr<re2::RE2> re_;
};

struct Pattern::Compiled {
  std::optional<Pattern> pattern;
  std::string error;
};

}  // namespace harness
