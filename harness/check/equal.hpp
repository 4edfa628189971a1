// The equality assertion of checks.
//
//   harness::Equal(t, std::int64_t{46}, Part1(sample));
//
// On a mismatch it logs the report through `t` and ends the check at once. The
// report names the caller's own line. Expected and actual must have the same type.
#pragma once

#include <concepts>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "harness/check/check.hpp"
#include "utils/integer.hpp"

namespace harness {
namespace detail {

using utils::Integer;

template <typename V>
struct IsList : std::false_type {};
template <typename E>
struct IsList<std::vector<E>> : std::bool_constant<Integer<E> || std::same_as<E, std::string>> {};

template <typename V>
concept Comparable = Integer<V> || std::same_as<V, std::string> || IsList<V>::value;

// The value as the report's expected and actual lines write it.
std::string show(std::int64_t v);
std::string show(std::uint64_t v);
std::string show(const std::string& s);
template <Integer I>
std::string show(I v) {
  if constexpr (std::is_signed_v<I>)
    return show(static_cast<std::int64_t>(v));
  else
    return show(static_cast<std::uint64_t>(v));
}
template <typename E>
std::string show(const std::vector<E>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? " " : "") + show(list[i]);
  return out + "]";
}

// The value one entry per line, for the diff: a text's own lines, a list's elements.
std::string dump(const std::string& s);
template <typename E>
std::string dump(const std::vector<E>& list) {
  std::string out;
  for (const E& e : list) out += show(e) + "\n";
  return out;
}

// Logs the mismatch report through `t` and ends the check. The dumps are empty for
// integers, which get no diff section.
[[noreturn]] void notEqual(T& t, std::string_view expected, std::string_view actual,
                           std::string_view expectedDump, std::string_view actualDump,
                           std::optional<std::string_view> message, std::source_location where);

template <typename V>
void equal(T& t, const V& expected, const V& actual, std::optional<std::string_view> message,
           std::source_location where) {
  if (expected == actual) return;
  if constexpr (Integer<V>) {
    notEqual(t, show(expected), show(actual), {}, {}, message, where);
  } else {
    notEqual(t, show(expected), show(actual), dump(expected), dump(actual), message, where);
  }
}

}  // namespace detail

template <typename E, typename A>
requires std::same_as<E, A> && detail::Comparable<E>
void Equal(T& t, const E& expected, const A& actual,
           std::source_location where = std::source_location::current()) {
  detail::equal(t, expected, actual, std::nullopt, where);
}

// The same, with a message of the caller's added to the report.
template <typename E, typename A>
requires std::same_as<E, A> && detail::Comparable<E>
void Equal(T& t, const E& expected, const A& actual, std::string_view message,
           std::source_location where = std::source_location::current()) {
  detail::equal(t, expected, actual, message, where);
}

}  // namespace harness
