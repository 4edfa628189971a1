// Patterns that select checks by name: regular expressions matched anywhere in the
// name, in linear time. Repetition counts go up to 1000; the compiled form may take
// up to 64 MiB, room for any one item repeated 1000 times.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "utils/result.hpp"

namespace re2 {
class RE2;
}

namespace harness {

class Pattern {
 public:
  // The compiled pattern, or an error whose text is the reason it is not a valid
  // one, naming the failing part ("missing ): (").
  static utils::Result<Pattern> Compile(std::string_view pattern);

  // The empty pattern, which every name matches.
  Pattern();

  bool Matches(std::string_view name) const;

  Pattern(Pattern&&) noexcept;
  Pattern& operator=(Pattern&&) noexcept;
  ~Pattern();

 private:
  explicit Pattern(std::unique_ptr<re2::RE2> re);
  std::unique_ptr<re2::RE2> re_;
};

}  // namespace harness
