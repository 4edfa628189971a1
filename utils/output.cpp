/*
 * Passes error texts and flushes to the streams named at that moment.
 */
#include "utils/output.hpp"

namespace utils {

void PrintErr(std::string_view text) {
  Stream& err = Stderr();
  // When both are one stream, WriteNow itself puts the held bytes first.
  if (&err != &Stdout()) Stdout().Flush();
  err.WriteNow({&text, 1});
}

void FlushStdout() { Stdout().Flush(); }

}  // namespace utils
