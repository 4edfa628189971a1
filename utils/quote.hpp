// Quoting a text for messages.
#pragma once

#include <string>
#include <string_view>

namespace utils {

// `s` between double quotes, every character that cannot be printed escaped (see
// IsPrint): `"` and `\` as \" and \\; the ASCII controls as \a \b \f \n \r \t \v,
// the others and DEL as \xNN; other characters as \uNNNN, or \UNNNNNNNN past
// U+FFFF; a byte that is not valid UTF-8 as \xNN. Hex digits are lowercase.
// Quote("a\"b\n") is "\"a\\\"b\\n\"", Quote("\u00a0\xff") is "\"\\u00a0\\xff\"".
std::string Quote(std::string_view s);

}  // namespace utils
