// The check of a user's starting values: the first line the solvers would stop on,
// and how a refusal quotes it, short lines whole and long ones in part.
#include "day22/validate.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Two tables drive the checks here. One hands whole inputs to `ValidateSecrets` and compares the
// optional fault by line number and text; the other hands single lines to `ValidateSecret` and
// compares the message alone, which carries no line number. Both expect the same wording for a
// number out of range, so they share `kRange`.
struct Checked {
  std::string input;
  // Lines count from 1, and nullopt means the input is accepted.
  std::optional<day22::SecretsFault> fault;
};

// gtest finds this by argument-dependent lookup. `PrintToString` escapes control characters, so an
// input with newlines or a carriage return stays readable on one line of a failure.
void PrintTo(const Checked& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

class ValidateSecrets : public testing::TestWithParam<Checked> {};

// The ASSERT ends the test when only one side has a fault, so past the early return both optionals
// hold a value to dereference.
TEST_P(ValidateSecrets, FindsTheFirstLineTheSolversStopOn) {
  const std::optional<day22::SecretsFault> fault = day22::ValidateSecrets(GetParam().input);
  ASSERT_EQ(fault.has_value(), GetParam().fault.has_value());
  if (!fault) return;
  EXPECT_EQ(fault->line, GetParam().fault->line);
  EXPECT_EQ(fault->what, GetParam().fault->what);
}

// Starts with a space because it follows either the closing quote or the note of byte positions.
const std::string kRange = " is out of range (-9223372036854775808 to 9223372036854775807)";

INSTANTIATE_TEST_SUITE_P(
    Inputs, ValidateSecrets,
    testing::Values(Checked{"1", std::nullopt}, Checked{"1\n2\n3\n2024", std::nullopt},
                    Checked{"+1\n-1\n007", std::nullopt},
                    Checked{"-9223372036854775808\n9223372036854775807", std::nullopt},
                    Checked{std::string(100, '0') + "1",
                            std::nullopt},  // leading zeros, however many
                    Checked{"", {{1, "empty input"}}}, Checked{"1\n\n2", {{2, "empty line"}}},
                    Checked{"1\n2\n", {{3, "empty line"}}}, Checked{"\n1", {{1, "empty line"}}},
                    Checked{"1\n2x\n\n", {{2, R"("2x" is not a decimal number)"}}},
                    Checked{"+", {{1, R"("+" is not a decimal number)"}}},
                    Checked{"-", {{1, R"("-" is not a decimal number)"}}},
                    Checked{"+-1", {{1, R"("+-1" is not a decimal number)"}}},
                    Checked{" 1", {{1, R"(" 1" is not a decimal number)"}}},
                    Checked{"1\r", {{1, R"("1\r" is not a decimal number)"}}},
                    Checked{"\xef\xbb\xbf"
                            "1",
                            {{1, R"("\ufeff1" is not a decimal number)"}}},
                    Checked{"1\n9223372036854775808", {{2, R"("9223372036854775808")" + kRange}}},
                    Checked{"-9223372036854775809", {{1, R"("-9223372036854775809")" + kRange}}},
                    // Out of range and not a number: the first that the line's form shows.
                    Checked{"99999999999999999999x",
                            {{1, R"("99999999999999999999x" is not a decimal number)"}}}));

struct Quoted {
  std::string what;
  std::string line;
  std::string message;
};

// Prints the label, not the line, which runs to 2000008 bytes in one case.
void PrintTo(const Quoted& c, std::ostream* os) { *os << c.what; }

class LongLine : public testing::TestWithParam<Quoted> {};

TEST_P(LongLine, IsQuotedInPartWithWhereAndHowLong) {
  EXPECT_EQ(day22::ValidateSecret(GetParam().line), GetParam().message);
}

const std::string k32Ones(32, '1');

// Builds escaped text, where one input byte becomes four characters: "\\x00" is a backslash and
// "x00".
std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A 40-byte line is quoted whole and one of 43 in part. The part starts at byte 1 if the fault
// lies within the first 32 bytes, otherwise at the fault: with 100 ones before the x it covers
// bytes 101 to 132. Dots stand only on a side where something was left out. In the binary case 8
// leading bytes leave room for 24 zeros.
INSTANTIATE_TEST_SUITE_P(
    Lines, LongLine,
    testing::Values(Quoted{"40 bytes, whole", std::string(39, '1') + "x",
                           '"' + std::string(39, '1') + "x\" is not a decimal number"},
                    Quoted{"digits out of range", std::string(1'000'000, '1'),
                           '"' + k32Ones + "\"... (bytes 1 to 32 of 1000000)" + kRange},
                    Quoted{"a fault among the first 32 bytes", "1234x" + std::string(100, '1'),
                           "\"1234x" + std::string(27, '1') +
                               "\"... (bytes 1 to 32 of 105) is not a decimal number"},
                    Quoted{"a fault further on", std::string(100, '1') + "x" + std::string(99, '1'),
                           "...\"x" + std::string(31, '1') +
                               "\"... (bytes 101 to 132 of 200) is not a decimal number"},
                    Quoted{"a fault at the end", std::string(50, '1') + "x",
                           "...\"x\" (bytes 51 to 51 of 51) is not a decimal number"},
                    // A character that the cut would split stays whole.
                    Quoted{"a character across the cut",
                           std::string(31, '1') + "\xc3\xa9" + "1234567890",
                           '"' + std::string(31, '1') +
                               "\xc3\xa9\"... (bytes 1 to 33 of 43) is not a decimal number"},
                    Quoted{"binary",
                           std::string("\x89PNG\r\n\x1a\n") + std::string(2'000'000, '\0'),
                           R"("\x89PNG\r\n\x1a\n)" + repeated("\\x00", 24) +
                               "\"... (bytes 1 to 32 of 2000008) is not a decimal number"}));

}  // namespace
