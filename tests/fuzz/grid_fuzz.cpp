// Split and ToGrid2D on any text. The first input byte picks the separators; the
// rest is the text. Split with an empty separator must cut the text into views that
// join to it, each one UTF-8 sequence or one byte; with a separator, the pieces
// joined by it must give the text back and none may hold it. ToGrid2D must give
// the grid that the lines describe, or stop for a line too long, or for no lines.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "require.hpp"
#include "utils/inputs/inputs.hpp"
#include "utils/stop.hpp"
#include "utils/utf8.hpp"

namespace {

// None of these can overlap itself, so "joins back and none holds it" fixes the split.
constexpr std::array<std::string_view, 4> kRowSeps{"\n", "", "\r\n", "ab"};
constexpr std::array<std::string_view, 2> kColSeps{"", ","};
constexpr std::int64_t kMaxCells = std::int64_t{1} << 20;  // keeps one run fast

void checkCharacters(std::string_view text, const std::vector<std::string_view>& pieces,
                     std::string_view input) {
  std::size_t offset = 0;
  for (const std::string_view piece : pieces) {
    fuzz::Require(!piece.empty() && piece.data() == text.data() + offset,
                  "each character is the next non-empty view into the text", input);
    const utils::Rune rune = utils::DecodeRune(piece);
    fuzz::Require((rune.valid && rune.size == piece.size()) || piece.size() == 1,
                  "each piece is one UTF-8 sequence or one byte", input);
    if (!rune.valid) {
      fuzz::Require(!utils::DecodeRune(text.substr(offset)).valid,
                    "a byte stands alone only where no sequence starts", input);
    }
    offset += piece.size();
  }
  fuzz::Require(offset == text.size(), "the characters join to the text", input);
}

void checkPieces(std::string_view text, std::string_view sep,
                 const std::vector<std::string_view>& pieces, std::string_view input) {
  if (sep.empty()) return checkCharacters(text, pieces, input);
  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    fuzz::Require(pieces[i].find(sep) == std::string_view::npos, "no piece holds the separator",
                  input);
    joined += (i == 0 ? "" : std::string(sep)) + std::string(pieces[i]);
  }
  fuzz::Require(!pieces.empty() && joined == text,
                "the pieces joined by the separator give the text", input);
}

std::string stopText(void (*raise)()) {
  try {
    raise();
  } catch (const utils::Stop& stop) {
    return std::string(stop.text());
  }
  return {};
}

void checkGrid(std::string_view text, std::string_view rowSep, std::string_view colSep,
               std::string_view input) {
  const std::vector<std::string_view> lines = inputs::Split(text, rowSep);
  checkPieces(text, rowSep, lines, input);
  std::vector<std::vector<std::string_view>> cells;
  for (const std::string_view line : lines) {
    cells.push_back(inputs::Split(line, colSep));
    checkPieces(line, colSep, cells.back(), input);
  }

  const auto width = static_cast<std::int64_t>(lines.empty() ? 0 : lines[0].size());
  const auto height = static_cast<std::int64_t>(lines.size());
  if (width * height > kMaxCells) return;
  // The conversions expected before the grid is done or a row is found too long.
  std::size_t wantCalls = 0;
  bool tooLong = false;
  for (const auto& pieces : cells) {
    if (static_cast<std::int64_t>(pieces.size()) > width) {
      wantCalls += static_cast<std::size_t>(width) + 1;
      tooLong = true;
      break;
    }
    wantCalls += pieces.size();
  }

  // A cell holds where its piece starts in the text, plus one; 0 is `empty`.
  std::size_t calls = 0;
  const auto conv = [&](std::string_view piece) {
    ++calls;
    return static_cast<std::int64_t>(piece.data() - text.data()) + 1;
  };
  try {
    const auto grid = inputs::ToGrid2D<std::int64_t>(text, rowSep, colSep, 0, conv);
    fuzz::Require(!lines.empty() && !tooLong, "a grid only when every line fits", input);
    fuzz::Require(grid->SizeX() == width && grid->SizeY() == height,
                  "width is the first line's bytes, height the number of lines", input);
    fuzz::Require(calls == wantCalls, "every piece is converted once", input);
    for (std::int64_t y = 0; y < height; ++y) {
      const auto& pieces = cells[static_cast<std::size_t>(y)];
      for (std::int64_t x = 0; x < width; ++x) {
        const auto i = static_cast<std::size_t>(x);
        const std::int64_t want =
            i < pieces.size() ? static_cast<std::int64_t>(pieces[i].data() - text.data()) + 1 : 0;
        fuzz::Require(grid->Get(x, y) == want, "each cell holds its piece, or empty", input);
      }
    }
  } catch (const utils::Stop& stop) {
    if (lines.empty()) {
      fuzz::Require(stop.text() == stopText([] { utils::PanicIndex(0, 0); }),
                    "no lines stop with the index failure", input);
      fuzz::Require(calls == 0, "and convert nothing", input);
    } else {
      fuzz::Require(tooLong && stop.text() == "invalid x",
                    "the only other stop is \"invalid x\" for a line too long", input);
      fuzz::Require(calls == wantCalls, "which comes after converting one piece too many", input);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  const auto pick = static_cast<unsigned char>(input[0]);
  const std::string_view text = input.substr(1);
  checkCharacters(text, inputs::Split(text, ""), input);
  checkGrid(text, kRowSeps[pick % kRowSeps.size()],
            kColSeps[pick / kRowSeps.size() % kColSeps.size()], input);
  return 0;
}
