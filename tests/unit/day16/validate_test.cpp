// The check of a layout that a user gives: the first fault in reading order, with its
// line, column and message, or none.
#include "day16/validate.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

namespace day16 {

bool operator==(const LayoutFault& a, const LayoutFault& b) {
  return a.line == b.line && a.column == b.column && a.what == b.what;
}

std::ostream& operator<<(std::ostream& os, const LayoutFault& fault) {
  return os << fault.line << ":" << fault.column << ": " << fault.what;
}

namespace {

struct ValidateCase {
  std::string_view input;
  std::optional<LayoutFault> fault;
};

constexpr std::string_view kNotATile = " is not a tile (. - | / \\)";

const ValidateCase kCases[] = {
    // Layouts of the five tiles, every row as long as the first.
    {".", std::nullopt},
    {"./\\|-", std::nullopt},
    {"|.\n-/\n\\.", std::nullopt},
    // No tiles.
    {"", LayoutFault{1, 1, "empty input"}},
    {"\n..", LayoutFault{1, 1, "empty line"}},
    // A row shorter or longer than the first, at the column after its last tile or at
    // the first past the first row's; an empty row is shorter.
    {"..\n.", LayoutFault{2, 2, "line is shorter than line 1, which has 2 tiles"}},
    {"...\n...\n", LayoutFault{3, 1, "line is shorter than line 1, which has 3 tiles"}},
    {"..\n...", LayoutFault{2, 3, "line is longer than line 1, which has 2 tiles"}},
    {".\n..", LayoutFault{2, 2, "line is longer than line 1, which has 1 tile"}},
    // A character that is no tile, quoted whole where it takes several bytes.
    {"..x.", LayoutFault{1, 3, std::string("\"x\"") + std::string(kNotATile)}},
    {"..\n.\xc3\xa9", LayoutFault{2, 2, std::string("\"\xc3\xa9\"") + std::string(kNotATile)}},
    {"\t", LayoutFault{1, 1, std::string("\"\\t\"") + std::string(kNotATile)}},
    {".\xff", LayoutFault{1, 2, std::string("\"\\xff\"") + std::string(kNotATile)}},
    // The first fault in reading order: a bad tile before the end of its short row,
    // a longer row before a bad tile below it, and a bad tile past the first row's
    // width is the row's length.
    {"..\nx", LayoutFault{2, 1, std::string("\"x\"") + std::string(kNotATile)}},
    {"..\n...\nx.", LayoutFault{2, 3, "line is longer than line 1, which has 2 tiles"}},
    {"..\n..x", LayoutFault{2, 3, "line is longer than line 1, which has 2 tiles"}},
};

class Validate : public testing::TestWithParam<ValidateCase> {};

TEST_P(Validate, GivesTheFirstFault) {
  EXPECT_EQ(ValidateLayout(GetParam().input), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Validate, testing::ValuesIn(kCases));

}  // namespace
}  // namespace day16
