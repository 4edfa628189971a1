#include "harness/run/trace/trace_names.hpp"

#include <array>
#include <utility>

namespace harness {
namespace {

// Whole spellings first, then what is left of them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kSpellings{{
    {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
     "std::string"},
    {"std::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string"},
    {"std::basic_string_view<char, std::char_traits<char> >", "std::string_view"},
    {"std::chrono::duration<long, std::ratio<1l, 1000000000l> >", "std::chrono::nanoseconds"},
    {"std::chrono::duration<long, std::ratio<1l, 1000000l> >", "std::chrono::microseconds"},
    {"std::chrono::duration<long, std::ratio<1l, 1000l> >", "std::chrono::milliseconds"},
    {"std::chrono::duration<long, std::ratio<1l, 1l> >", "std::chrono::seconds"},
    {"std::__cxx11::", "std::"},
    {"(anonymous namespace)::", ""},
    {", 18446744073709551615ul>", ">"},  // std::span's default, dynamic extent
}};

// Template arguments that are written only when they are not the default.
constexpr std::array<std::string_view, 3> kDefaultArguments{
    ", std::allocator<", ", std::char_traits<", ", std::default_delete<"};

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// Removes every argument that begins with `opening` (", std::allocator<"), up to its
// matching ">".
void dropArguments(std::string& text, std::string_view opening) {
  for (std::size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at)) {
    std::size_t end = at + opening.size();
    for (int depth = 1; end < text.size() && depth > 0; ++end) {
      depth += text[end] == '<' ? 1 : text[end] == '>' ? -1 : 0;
    }
    text.erase(at, end - at);
  }
}

}  // namespace

std::string ShortenName(std::string name) {
  for (const auto& [from, to] : kSpellings) replaceAll(name, from, to);
  for (const std::string_view opening : kDefaultArguments) dropArguments(name, opening);
  replaceAll(name, " >", ">");
  // "f(int) [clone .constprop.0]": a copy the compiler made of f.
  if (const std::size_t clone = name.find(" [clone "); clone != std::string::npos) {
    name.erase(clone);
  }
  return name;
}

std::string_view RelativePath(std::string_view path, std::string_view root) {
  if (!root.empty() && path.starts_with(root)) {
    path.remove_prefix(root.size());
  } else if (path.starts_with("./")) {
    path.remove_prefix(2);
  }
  return path;
}

}  // namespace harness
