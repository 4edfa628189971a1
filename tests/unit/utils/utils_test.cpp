// The shared utilities: the failure path, decimal reading, quoting, UTF-8, lines of values.
#include "utils/utils.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stop_text.hpp"
#include "utils/integer.hpp"
#include "utils/printable.hpp"

namespace {

using testing_support::stopText;

// An absent optional is the success value, so the call must come back without a throw.
TEST(PanicOnErr, AbsentErrorReturns) { EXPECT_NO_THROW(utils::PanicOnErr(std::nullopt)); }

// Checks what the thrown Stop carries: the Error itself in the variant, the same text through
// text(), and at least one recorded call.
TEST(PanicOnErr, StopsWithTheVeryError) {
  const utils::Error err{"disk on fire"};
  try {
    utils::PanicOnErr(err);
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
    FAIL() << "no stop";
  } catch (const utils::Stop& stop) {
    // ASSERT leaves the test here on a mismatch; going on would make std::get throw
    // std::bad_variant_access and hide the real failure.
    ASSERT_TRUE(std::holds_alternative<utils::Error>(stop.value()));
    EXPECT_EQ(std::get<utils::Error>(stop.value()), err);
    EXPECT_EQ(stop.text(), "disk on fire");
    EXPECT_FALSE(stop.frames().Empty());
  }
}

// What counts as an error is the optional holding a value, not its text: a default-made Error has
// empty text and must still stop.
TEST(PanicOnErr, EmptyErrorTextIsStillAnError) {
  EXPECT_EQ(stopText([] { utils::PanicOnErr(utils::Error{}); }), "");
}

// Length 3 puts the boundary between index 2, which is read, and index 3, which stops. The index
// must stay signed up to the message, or -1 would be reported as 18446744073709551615.
TEST(At, IndexFailureNamesIndexAndLength) {
  const std::vector<int> list{1, 2, 3};
  EXPECT_EQ(utils::At(list, 2), 3);
  EXPECT_EQ(stopText([&] { utils::At(list, 3); }), "index out of range: index 3, length 3");
  EXPECT_EQ(stopText([&] { utils::At(list, -1); }), "index out of range: index -1, length 3");
}

struct Accepted {
  const char* text;
  std::int64_t value;
};

class MustAtoiAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(MustAtoiAccepts, GivesTheValue) {
  EXPECT_EQ(utils::MustAtoi(GetParam().text), GetParam().value);
}

// Both ends of the signed range are read: the magnitude of the minimum, 2^63, is one more than
// that of the maximum. The last case is far longer than the 19 digits of the maximum, yet leading
// zeros keep the running value at 0, so length alone must not refuse it.
INSTANTIATE_TEST_SUITE_P(
    Forms, MustAtoiAccepts,
    testing::Values(Accepted{"42", 42}, Accepted{"-7", -7}, Accepted{"+7", 7}, Accepted{"007", 7},
                    Accepted{"-0", 0}, Accepted{"0", 0},
                    Accepted{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                    Accepted{"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                    Accepted{"00000000000000000000000000001", 1}));

// An input and the exact error expected for it, used for both ParseInt and ParseUint. The text is
// a std::string, not a char pointer, so that it can hold a NUL byte.
struct Refused {
  std::string text;
  std::string error;
};

class MustAtoiRefuses : public testing::TestWithParam<Refused> {};

TEST_P(MustAtoiRefuses, StopsWithTheConversionError) {
  EXPECT_EQ(stopText([&] { utils::MustAtoi(GetParam().text); }), GetParam().error);
}

// The range cases sit one past each end. For 9223372036854775808 the value before the last digit
// is 922337203685477580, above (9223372036854775807 - 8) / 10 = 922337203685477579, so it
// overflows. The quoted part of the error repeats the whole input, sign included, with bytes such
// as a carriage return or NUL escaped.
INSTANTIATE_TEST_SUITE_P(
    Forms, MustAtoiRefuses,
    testing::Values(Refused{"", R"(ParseInt: parsing "": invalid syntax)"},
                    Refused{"-", R"(ParseInt: parsing "-": invalid syntax)"},
                    Refused{"+", R"(ParseInt: parsing "+": invalid syntax)"},
                    Refused{" 1", R"(ParseInt: parsing " 1": invalid syntax)"},
                    Refused{"1 ", R"(ParseInt: parsing "1 ": invalid syntax)"},
                    Refused{"1\r", R"(ParseInt: parsing "1\r": invalid syntax)"},
                    Refused{"1_000", R"(ParseInt: parsing "1_000": invalid syntax)"},
                    Refused{"0x10", R"(ParseInt: parsing "0x10": invalid syntax)"},
                    Refused{"abc", R"(ParseInt: parsing "abc": invalid syntax)"},
                    Refused{"+-1", R"(ParseInt: parsing "+-1": invalid syntax)"},
                    Refused{"9223372036854775808",
                            R"(ParseInt: parsing "9223372036854775808": value out of range)"},
                    Refused{"-9223372036854775809",
                            R"(ParseInt: parsing "-9223372036854775809": value out of range)"},
                    // A bad byte after an overlong run of digits is still a syntax error.
                    Refused{"99999999999999999999x",
                            R"(ParseInt: parsing "99999999999999999999x": invalid syntax)"},
                    Refused{std::string("1\0", 2),
                            R"(ParseInt: parsing "1\x00": invalid syntax)"}));

// ParseUint reads what ParseInt reads, without a sign and up to 2^64-1.
TEST(ParseUint, ReadsDigitsUpToTheUnsignedLimit) {
  // The value 2^63, which ParseInt refuses, is read here. The last text has 24 zeros before the
  // maximum, so again the value decides and not the number of digits.
  const std::vector<std::pair<std::string_view, std::uint64_t>> accepted{
      {"0", 0},
      {"7", 7},
      {"007", 7},
      {"9223372036854775808", std::uint64_t{1} << 63},
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"000000000000000000000018446744073709551615", std::numeric_limits<std::uint64_t>::max()},
  };
  for (const auto& [text, value] : accepted) {
    SCOPED_TRACE(text);
    const utils::ParseUintResult got = utils::ParseUint(text);
    // The text of the error is streamed only when the assertion fails, which is when err holds
    // one.
    ASSERT_FALSE(got.err.has_value()) << got.err->text;
    EXPECT_EQ(got.value, value);
  }
  // A sign is a bad byte here, so "-0" is refused although MustAtoi reads it as 0.
  // 18446744073709551616 is one past the limit and a range error, while a trailing x turns an
  // overlong number into a syntax error.
  const std::vector<Refused> refused{
      {"", R"(ParseUint: parsing "": invalid syntax)"},
      {"+1", R"(ParseUint: parsing "+1": invalid syntax)"},
      {"-0", R"(ParseUint: parsing "-0": invalid syntax)"},
      {" 1", R"(ParseUint: parsing " 1": invalid syntax)"},
      {"1\r", R"(ParseUint: parsing "1\r": invalid syntax)"},
      {"1_000", R"(ParseUint: parsing "1_000": invalid syntax)"},
      {"18446744073709551616", R"(ParseUint: parsing "18446744073709551616": value out of range)"},
      {"99999999999999999999", R"(ParseUint: parsing "99999999999999999999": value out of range)"},
      {"99999999999999999999x", R"(ParseUint: parsing "99999999999999999999x": invalid syntax)"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.text);
    const utils::ParseUintResult got = utils::ParseUint(c.text);
    ASSERT_TRUE(got.err.has_value());
    EXPECT_EQ(got.err->text, c.error);
    // A refusal gives 0, not the part read before the bad byte or the overflow.
    EXPECT_EQ(got.value, 0u);
  }
}

struct Quoted {
  std::string text;
  std::string quoted;
};

// GoogleTest prints a parameter through this operator, which it finds because it stands in the
// namespace of Quoted; without it a failing case would be shown as the raw bytes of the object.
std::ostream& operator<<(std::ostream& os, const Quoted& c) { return os << c.quoted; }

class QuoteEscapes : public testing::TestWithParam<Quoted> {};

TEST_P(QuoteEscapes, WritesEscapes) { EXPECT_EQ(utils::Quote(GetParam().text), GetParam().quoted); }

INSTANTIATE_TEST_SUITE_P(
    Texts, QuoteEscapes,
    testing::Values(
        Quoted{"abc", R"("abc")"}, Quoted{"a\"b\\c", R"("a\"b\\c")"},
        Quoted{"\n\t\r\a\b\f\v", R"("\n\t\r\a\b\f\v")"}, Quoted{"\x01\x7f", R"("\x01\x7f")"},
        Quoted{"\xc3\xa9", "\"\xc3\xa9\""}, Quoted{"\xff\xc3", R"("\xff\xc3")"},
        Quoted{"\xc2\x85", R"("\u0085")"},
        // The end of the C1 controls, then a space separator, then punctuation.
        Quoted{"\u009f\u00a0\u00a1", "\"\\u009f\\u00a0\u00a1\""},
        // Only the ASCII space of the separators is printed.
        Quoted{" \u3000", R"(" \u3000")"},
        // Format characters (Cf), line and paragraph separators (Zl, Zp).
        Quoted{"1\u2028", R"("1\u2028")"}, Quoted{"\u2029", R"("\u2029")"},
        Quoted{"\u200b\ufeff\u00ad", R"("\u200b\ufeff\u00ad")"},
        // Private use (Co), unassigned (Cn) and a noncharacter.
        Quoted{"\ue000\u0378\xef\xbf\xbf", R"("\ue000\u0378\uffff")"},
        // A surrogate (Cs) is no valid UTF-8, so its bytes are escaped one by one.
        Quoted{"\xed\xa0\x80", R"("\xed\xa0\x80")"},
        // Inside and at the end of ranges given by "First" and "Last" lines of the data,
        // and the unassigned point after one.
        Quoted{"\u4e2d\ud7a3\xed\x9e\xa4", "\"\u4e2d\ud7a3\\ud7a4\""},
        // Four bytes: a symbol, a tag character (Cf), a code point of an unassigned plane.
        Quoted{"\U0001f600\U000e0001\U00050000", "\"\U0001f600\\U000e0001\\U00050000\""},
        // The last printable code point and the next; the last private-use one and the last.
        Quoted{"\U000e01ef\U000e01f0", "\"\U000e01ef\\U000e01f0\""},
        Quoted{"\U0010fffd\xf4\x8f\xbf\xbf", R"("\U0010fffd\U0010ffff")"}));

// Quote copies ASCII without asking, so the ASCII part of the rule is checked here.
TEST(IsPrint, AsciiFromTheSpaceToTheTilde) {
  // The loop runs through 0x7F, so DEL, one past the tilde, is checked as not printable.
  for (char32_t cp = 0; cp < 0x80; ++cp) {
    EXPECT_EQ(utils::IsPrint(cp), cp >= U' ' && cp <= U'~') << static_cast<std::uint32_t>(cp);
  }
}

// For an invalid sequence codePoint is only a filler and is not compared; size is still checked.
struct Decoded {
  std::string text;
  char32_t codePoint;
  std::size_t size;
  bool valid;
};

class DecodeRuneCases : public testing::TestWithParam<Decoded> {};

TEST_P(DecodeRuneCases, DecodesOneCharacterOrOneByte) {
  const utils::Rune rune = utils::DecodeRune(GetParam().text);
  EXPECT_EQ(rune.size, GetParam().size);
  EXPECT_EQ(rune.valid, GetParam().valid);
  if (GetParam().valid) {
    EXPECT_EQ(rune.codePoint, GetParam().codePoint);
  }
}

// Invalid input has size 1 even where more bytes follow, so a caller can step over one byte and
// decode again. The x after \xc3\xa9 shows that decoding stops after the first character. The NUL
// case gives its length, since a plain literal would become an empty string.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DecodeRuneCases,
    testing::Values(Decoded{"a", U'a', 1, true}, Decoded{"\xc3\xa9x", 0xE9, 2, true},
                    Decoded{"\xe2\x82\xac", 0x20AC, 3, true},
                    Decoded{"\xf0\x9f\x98\x80", 0x1F600, 4, true},
                    Decoded{"\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},
                    Decoded{"\xc0\x80", 0, 1, false},          // overlong
                    Decoded{"\xe0\x80\x80", 0, 1, false},      // overlong
                    Decoded{"\xf0\x8f\xbf\xbf", 0, 1, false},  // overlong, one below U+10000
                    Decoded{"\xf0\x90\x80\x80", 0x10000, 4, true},
                    Decoded{"\xed\xa0\x80", 0, 1, false},      // surrogate
                    Decoded{"\xf4\x90\x80\x80", 0, 1, false},  // above U+10FFFF
                    Decoded{"\xe2\x82", 0, 1, false},          // cut off
                    Decoded{"\x80", 0, 1, false},              // stray continuation
                    Decoded{std::string("\0", 1), 0, 1, true}));

// The code points pair up around each change of length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
// 0x10000, with 0x10FFFF as the last one possible.
TEST(AppendRune, EncodesAtTheLengthBoundariesAndRoundTrips) {
  const struct {
    char32_t codePoint;
    std::string bytes;
  } cases[] = {
      {U'\0', std::string(1, '\0')},
      {0x7F, "\x7f"},
      {0x80, "\xc2\x80"},
      {0xFF, "\xc3\xbf"},
      {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {0x20AC, "\xe2\x82\xac"},
      {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x1F600, "\xf0\x9f\x98\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
  };
  for (const auto& c : cases) {
    // Starting from a non-empty string shows that the bytes are added after what is there, not
    // written over it.
    std::string out = "x";
    utils::AppendRune(out, c.codePoint);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.codePoint);
    const utils::Rune rune = utils::DecodeRune(c.bytes);
    EXPECT_TRUE(rune.valid);
    EXPECT_EQ(rune.codePoint, c.codePoint);
    EXPECT_EQ(rune.size, c.bytes.size());
  }
}

// The values are the first and last surrogate and the first number past U+10FFFF; the expected
// bytes are U+FFFD in UTF-8.
TEST(EncodeRune, WritesTheReplacementForNonScalarValues) {
  for (const char32_t cp : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    EXPECT_EQ(std::string_view(utils::EncodeRune(cp)), "\xef\xbf\xbd");
  }
}

}  // namespace

namespace {

TEST(Line, JoinsValuesWithSpacesAndEndsWithANewline) {
  const std::string longText(300, 'a');
  // The got member owns a copy of its text, because each Line is a temporary that is gone before
  // the loop runs.
  const struct {
    std::string got, want;
  } cases[] = {
      {std::string(utils::Line(3, ":", 7).text()), "3 : 7\n"},
      {std::string(utils::Line().text()), "\n"},
      {std::string(utils::Line(std::numeric_limits<std::int64_t>::min(), std::string("x"),
                               std::string_view("y"), std::uint64_t{18446744073709551615u})
                       .text()),
       "-9223372036854775808 x y 18446744073709551615\n"},
      {std::string(utils::Line(longText, -1).text()),
       longText + " -1\n"},  // past the in-place room
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace

namespace {

// Characters and truths are not numbers: Println and Equal take the same integers.
static_assert(utils::Integer<std::int64_t> && utils::Integer<std::uint64_t>);
// The 8-bit integers count as numbers though they are usually signed char and unsigned char, types
// distinct from plain char.
static_assert(utils::Integer<std::int8_t> && utils::Integer<std::uint8_t>);
// std::integral holds for these types too, so that concept alone would not be enough.
static_assert(!utils::Integer<bool> && !utils::Integer<char> && !utils::Integer<char32_t>);
static_assert(!utils::Integer<char8_t> && !utils::Integer<char16_t> && !utils::Integer<wchar_t>);

}  // namespace

namespace {

TEST(SplitLines, DropsOnlyTheEmptyPieceAfterAFinalNewline) {
  using Lines = std::vector<std::string_view>;
  // A newline ends a line: "a\n\n" splits into "a", "" and "", and only the last piece is dropped.
  // Hence empty text has no lines, while a single newline has one empty line.
  const std::pair<std::string_view, Lines> cases[] = {
      {"", {}},     {"a", {"a"}},         {"a\n", {"a"}},           {"a\nb", {"a", "b"}},
      {"\n", {""}}, {"a\n\n", {"a", ""}}, {"\n\nb", {"", "", "b"}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(utils::SplitLines(text), lines) << text;
}

}  // namespace
