#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "day22/day22.hpp"
#include "day22/lines.hpp"
#include "day22/secret.hpp"
#include "utils/stop.hpp"

namespace day22 {
namespace {

constexpr int kIterations = 1996;

// Each change is taken of two banana counts, so it lies in -9..9 and its text is one
// digit with an optional "-"; the joined text of four changes is therefore
// unambiguous, and the four changes packed in base 19 name exactly the same
// sequences as that text does, as an index into a flat array.
constexpr std::int64_t kMaxChange = 9;
constexpr std::int64_t kChangeBase = 2 * kMaxChange + 1;
constexpr auto kKeyCount =
    static_cast<std::size_t>(kChangeBase * kChangeBase * kChangeBase * kChangeBase);

std::int64_t change_key(std::uint64_t secret0, std::uint64_t secret1, std::uint64_t secret2,
                        std::uint64_t secret3, std::uint64_t secret4) {
  const std::int64_t prices[] = {get_bannnas(secret0), get_bannnas(secret1), get_bannnas(secret2),
                                 get_bannnas(secret3), get_bannnas(secret4)};
  std::int64_t key = 0;
  for (std::size_t i = 1; i < std::size(prices); ++i) {
    key = key * kChangeBase + (prices[i] - prices[i - 1] + kMaxChange);
  }
  return key;
}

}  // namespace

std::int64_t Part2(std::string_view input) {
  std::vector<std::int64_t> seq_map(kKeyCount, 0);
  // The 1-based number of the last line whose total a key received; a key earns only
  // at its first occurrence within each line.
  std::vector<std::size_t> added_by_line(kKeyCount, 0);

  const std::vector<std::string_view> lines = split_lines(input);
  for (std::size_t line_number = 1; line_number <= lines.size(); ++line_number) {
    const std::uint64_t secret = starting_value(lines[line_number - 1]);

    // A rolling window of five successive values: iteration n sees the line's values
    // n+1 to n+5, the same values that five fresh steps from its current value give.
    std::uint64_t secret0 = get_next_secret(secret);
    std::uint64_t secret1 = get_next_secret(secret0);
    std::uint64_t secret2 = get_next_secret(secret1);
    std::uint64_t secret3 = get_next_secret(secret2);
    for (int iteration = 0; iteration < kIterations; ++iteration) {
      const std::uint64_t secret4 = get_next_secret(secret3);
      const std::int64_t banannas = get_bannnas(secret4);
      const std::int64_t key = change_key(secret0, secret1, secret2, secret3, secret4);
      std::size_t& added_by = utils::At(added_by_line, key);
      if (added_by != line_number) {
        added_by = line_number;
        utils::At(seq_map, key) += banannas;
      }
      secret0 = secret1;
      secret1 = secret2;
      secret2 = secret3;
      secret3 = secret4;
    }
  }

  std::int64_t total = 0;
  for (const std::int64_t v : seq_map) {
    if (total < v) total = v;
  }
  return total;
}

}  // namespace day22
