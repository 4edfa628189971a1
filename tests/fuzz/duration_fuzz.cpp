// FormatDuration and ParseDuration: every int64 count of nanoseconds (the first 8
// input bytes) survives formatting and reading back; any text (the whole input)
// either is refused with a ParseDuration error or gives a value that survives it too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "harness/duration.hpp"
#include "require.hpp"

namespace {

void checkRoundTrip(harness::Duration d, std::string_view input) {
  const std::string text = harness::FormatDuration(d);
  const harness::DurationResult back = harness::ParseDuration(text);
  fuzz::Require(!back.err, "a formatted duration is read back", text);
  fuzz::Require(back.value == d, "as the same number of nanoseconds", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (size >= sizeof(std::int64_t)) {
    std::int64_t count = 0;
    std::memcpy(&count, data, sizeof count);
    checkRoundTrip(harness::Duration(count), input);
  }
  const harness::DurationResult parsed = harness::ParseDuration(input);
  if (parsed.err) {
    fuzz::Require(parsed.err->text.starts_with("ParseDuration: "), "a refusal names ParseDuration",
                  input);
  } else {
    checkRoundTrip(parsed.value, input);
  }
  return 0;
}
