#include "utils/output.hpp"

namespace utils {

void Print(std::string_view text) { Stdout().Write({&text, 1}); }

void PrintAll(std::initializer_list<std::string_view> texts) { Stdout().Write(texts); }

void PrintErr(std::string_view text) {
  Stream& err = Stderr();
  if (&err != &Stdout()) Stdout().Flush();
  err.WriteNow({&text, 1});
}

void FlushStdout() { Stdout().Flush(); }

}  // namespace utils
