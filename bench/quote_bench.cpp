// Benchmarks of quoting texts for messages, ASCII and not.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "utils/quote.hpp"

namespace {

// About 4 KiB made of `piece` repeated.
std::string repeated(std::string_view piece) {
  std::string text;
  while (text.size() < 4096) text += piece;
  return text;
}

void quote(benchmark::State& state, std::string_view piece) {
  const std::string text = repeated(piece);
  for (auto _ : state) benchmark::DoNotOptimize(utils::Quote(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Flag values and integer texts: plain ASCII with the odd escape.
void BM_QuoteAscii(benchmark::State& state) { quote(state, "-test.run=Part1 12345 \"x\"\n"); }
BENCHMARK(BM_QuoteAscii);

// Printable characters of two, three and four bytes, each looked up in the table.
void BM_QuoteNonAscii(benchmark::State& state) {
  quote(state, "\xc3\xa9\xe2\x82\xac\xe4\xb8\xad\xf0\x9f\x98\x80");
}
BENCHMARK(BM_QuoteNonAscii);

}  // namespace
