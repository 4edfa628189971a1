#include "harness/parse/pattern.hpp"

#include <re2/re2.h>

#include <cstdint>

namespace harness {
namespace {

// RE2's default budget of 8 MiB refuses a large class at RE2's largest repetition
// count: \pL{1000} compiles to 1.2 million instructions and needs about 24 MiB;
// 64 MiB holds three of those in a row. The budget bounds the compiled form only:
// matching stays linear in the name's length under any budget.
constexpr std::int64_t kMaxMemory = std::int64_t{64} << 20;

}  // namespace

Pattern::Pattern() = default;
Pattern::Pattern(std::unique_ptr<re2::RE2> re) : re_(std::move(re)) {}
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;
Pattern::~Pattern() = default;

utils::Result<Pattern> Pattern::Compile(std::string_view pattern) {
  re2::RE2::Options options;
  options.set_log_errors(false);  // the caller reports the error in its own words
  options.set_max_mem(kMaxMemory);
  auto re = std::make_unique<re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
  if (!re->ok()) return {Pattern(), utils::Error{re->error()}};
  return {Pattern(std::move(re)), std::nullopt};
}

bool Pattern::Matches(std::string_view name) const {
  return re_ == nullptr || re2::RE2::PartialMatch(re2::StringPiece(name.data(), name.size()), *re_);
}

}  // namespace harness
