// Quoting a text for messages.
#pragma once

#include <string>
#include <string_view>

namespace utils {

// `s` between double quotes: `"` and `\` are escaped, control characters are
// written as \n, \t, ... or \xNN, and bytes that are not valid UTF-8 as \xNN;
// other characters stay as they are. Quote("a\"b\n") is "\"a\\\"b\\n\"".
std::string Quote(std::string_view s);

}  // namespace utils
