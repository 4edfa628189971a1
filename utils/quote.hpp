// Quoting a text for messages.
#pragma once

#include <string>
#include <string_view>

namespace utils {

// `s` between double quotes, with `"`, `\` and every character that cannot be
// printed (see IsPrint) escaped: \" and \\; \a \b \f \n \r \t \v for those controls;
// \xNN for the other ASCII controls, DEL and each byte that is not valid UTF-8;
// \uNNNN for the rest, or \UNNNNNNNN past U+FFFF. Hex digits are lowercase.
// Quote("a\"b\n") is "\"a\\\"b\\n\"", Quote("\u00a0\xff") is "\"\\u00a0\\xff\"".
std::string Quote(std::string_view s);

}  // namespace utils
