/*
 * Wraps an RE2 expression: Compile builds it once and hands back either a Pattern that owns it or
 * RE2's error text, and Matches then runs it on names.
 */
#include "harness/pattern.hpp"

#include <re2/re2.h>

namespace harness {

Pattern::Pattern(std::unique_ptr<re2::RE2> re) : re_(std::move(re)) {}
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;
Pattern::~Pattern() = default;

Pattern::Compiled Pattern::Compile(std::string_view pattern) {
  re2::RE2::Options options;
  options.set_log_errors(false);  // the caller reports the error in its own words
  auto re = std::make_unique<re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
  if (!re->ok()) return {std::nullopt, re->error()};
  return {Pattern(std::move(re)), {}};
}

bool Pattern::Matches(std::string_view name) const {
  // PartialMatch is unanchored: "Foo" matches "TestFoo", while "^Foo" does not.
  return re2::RE2::PartialMatch(re2::StringPiece(name.data(), name.size()), *re_);
}

}  // namespace harness
