// Which characters a quoted text shows as they are.
#pragma once

namespace utils {

// Whether `codePoint` can be printed: a letter, mark, number, punctuation or
// symbol (Unicode general categories L, M, N, P and S), or the ASCII space.
// Unassigned code points cannot.
bool IsPrint(char32_t codePoint);

}  // namespace utils
