/*
 * Pins down the conversions between a two-byte pair, its 16-bit value and decimal or hexadecimal
 * text, partly with named example rows and partly with loops over whole domains. A row goes
 * through GetParam() into its TEST_P body, and RowName turns its name field into the test's
 * suffix, so names must be unique within an instantiation and made of characters GoogleTest
 * accepts. Inputs that must fail go through ExpectConvertError, with the expected message either
 * fixed or built by NotAnInteger. The RoundTrip tests at the end run readers and writers against
 * each other over one reproducible list of numbers, and also compare the writers with the standard
 * library's output.
 */
#include "conversion.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;
using tuvo::BytesToTUVO;
using tuvo::EConvertError;
using tuvo::HexToNumber;
using tuvo::NumberToHex;
using tuvo::NumberToText;
using tuvo::TextToNumber;
using tuvo::TUVOToBytes;

// The two ends of the 32-bit range are not symmetric: -kMin does not fit in an int32_t, so the
// tests below that negate numbers treat kMin separately or compute in 64 bits or unsigned.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// TUVOToBytes returns both bytes in one 16-bit number, A1 in the low half. For 601 that is 249 +
// 97 * 256 = 25081, and masking with 0xFF gives back 249.
std::uint8_t A1Of(std::uint16_t pair)
{
    return static_cast<std::uint8_t>(pair & 0xFFu);
}

// The shift brings the high half down: 25081 >> 8 is 97, the A2 of 601.
std::uint8_t A2Of(std::uint16_t pair)
{
    return static_cast<std::uint8_t>(pair >> 8u);
}

// Builds the expected message by appending, not by formatting, so percent signs, quotes and NUL
// bytes in the text arrive unchanged; the string_view carries its length past an embedded NUL.
std::string NotAnInteger(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' is not a valid integer value";
    return message;
}

// Checks that `convert` throws EConvertError with exactly `message`: Message() byte for byte,
// what() as far as a C string can carry it (up to the first NUL).
template<typename Convert> void ExpectConvertError(Convert &&convert, const std::string &message)
{
    // An exception of another type is not caught here; it leaves the test body and GoogleTest
    // reports it as a failure.
    try {
        const std::int32_t result = convert();
        // Records the failure without ending the test, so a caller that loops over many inputs
        // goes on to the next one.
        ADD_FAILURE() << "returned " << result << " instead of throwing";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), message);
        // With no NUL in the message, find gives npos and substr keeps the whole text. For the
        // input "1", NUL, "2" the expected what() is just a quote and the 1, while Message() above
        // must still hold everything.
        EXPECT_STREQ(e.what(), message.substr(0, message.find('\0')).c_str());
        // Binding to the base compiles only while EConvertError derives accessibly from
        // tuvo::Exception, and a handler that catches the base must see the same message.
        const tuvo::Exception &base = e;
        EXPECT_EQ(base.Message(), message);
    }
}

// ---------------------------------------------------------------------------------------------
// Byte-pair codec

struct DecodeRow
{
    std::string_view name;
    // Up to 247 this byte is the value by itself; from 248 on it selects a block of 256 values and
    // a2 is the offset within it.
    std::uint8_t a1;
    std::uint8_t a2;
    std::uint16_t value;
};

// The empty fixture ties the row type to a suite name, which TEST_P and INSTANTIATE_TEST_SUITE_P
// must both use. The other parameterized fixtures below work the same way.
class Decode : public testing::TestWithParam<DecodeRow>
{ };

TEST_P(Decode, GivesTheValueOfThePair)
{
    const DecodeRow &row = GetParam();
    EXPECT_EQ(BytesToTUVO(row.a1, row.a2), row.value);
}

// For a1 from 248 the rows follow 248 + (a1 - 248) * 256 + a2: (249, 97) gives 248 + 256 + 97 =
// 601 and (255, 255) gives 248 + 1792 + 255 = 2295. The rows sit on the block edges, where an
// error of one in either constant shows.
INSTANTIATE_TEST_SUITE_P(Codec, Decode,
                         testing::Values(DecodeRow {"Zero", 0, 0, 0},
                                         DecodeRow {"SingleByteIgnoresA2", 247, 5, 247},
                                         DecodeRow {"SingleByteIgnoresFullA2", 12, 255, 12},
                                         DecodeRow {"FirstTwoByte", 248, 0, 248},
                                         DecodeRow {"EndOfFirstBlock", 248, 255, 503},
                                         DecodeRow {"StartOfSecondBlock", 249, 0, 504},
                                         DecodeRow {"Example601", 249, 97, 601},
                                         DecodeRow {"DefaultFields271", 248, 23, 271},
                                         DecodeRow {"StartOfLastBlock", 255, 0, 2040},
                                         DecodeRow {"Largest", 255, 255, 2295}),
                         RowName<DecodeRow>);

struct EncodeRow
{
    std::string_view name;
    // May be any 16-bit number, including those above 2295 that no pair decodes to.
    std::uint16_t value;
    std::uint8_t a1;
    std::uint8_t a2;
};

class Encode : public testing::TestWithParam<EncodeRow>
{ };

TEST_P(Encode, PacksA1LowAndA2High)
{
    const EncodeRow &row = GetParam();
    const std::uint16_t pair = TUVOToBytes(row.value);
    EXPECT_EQ(A1Of(pair), row.a1);
    EXPECT_EQ(A2Of(pair), row.a2);
}

// The rows invert the decoding formula: 9999 - 248 = 9751 = 38 * 256 + 23, so A2 is 23 and A1 is
// 248 + 38 = 286, which keeps 30 in eight bits. Such a wrapped pair does not decode to its source,
// since (30, 23) reads as 30.
INSTANTIATE_TEST_SUITE_P(
    Codec, Encode,
    testing::Values(
        EncodeRow {"Zero", 0, 0, 0}, EncodeRow {"LastSingleByte", 247, 247, 0},
        EncodeRow {"FirstTwoByte", 248, 248, 0}, EncodeRow {"EndOfFirstBlock", 503, 248, 255},
        EncodeRow {"StartOfSecondBlock", 504, 249, 0}, EncodeRow {"Example601", 601, 249, 97},
        EncodeRow {"EndOfSecondBlock", 759, 249, 255}, EncodeRow {"Largest", 2295, 255, 255},
        // Above 2295 A1 keeps only its low 8 bits.
        EncodeRow {"FirstAboveRangeWraps", 2296, 0, 0}, EncodeRow {"AboveRange2304", 2304, 0, 8},
        EncodeRow {"EndOfFirstBlockAboveRange", 2551, 0, 255},
        EncodeRow {"SecondBlockAboveRange", 2552, 1, 0}, EncodeRow {"AboveRange9999", 9999, 30, 23},
        EncodeRow {"EndOfLastButOneBlock", 65527, 246, 255},
        EncodeRow {"LastBlockAboveRange", 65528, 247, 0},
        EncodeRow {"Largest16Bit", 65535, 247, 7}),
    RowName<EncodeRow>);

// The ASSERT macros end the test at the first wrong value, so a broken codec gives one message and
// not thousands.
TEST(CodecDomain, EveryValueRoundTrips)
{
    for (unsigned value = 0; value <= 2295; ++value) {
        const std::uint16_t pair = TUVOToBytes(static_cast<std::uint16_t>(value));
        ASSERT_EQ(BytesToTUVO(A1Of(pair), A2Of(pair)), value);
        // Each value has exactly one form: the single-byte one up to 247.
        ASSERT_EQ(A1Of(pair) >= 248, value >= 248) << value;
        // Decoding ignores A2 for these values, so the round trip above would not notice a stray
        // byte there; this check does.
        if (value <= 247) {
            ASSERT_EQ(A2Of(pair), 0) << value;
        }
    }
}

TEST(CodecDomain, EveryPairComesBackInItsOneForm)
{
    // The counters are unsigned and not uint8_t, because an 8-bit counter would wrap from 255 to 0
    // and the loop would never end.
    for (unsigned a1 = 0; a1 <= 255; ++a1) {
        for (unsigned a2 = 0; a2 <= 255; ++a2) {
            const std::uint16_t value
                = BytesToTUVO(static_cast<std::uint8_t>(a1), static_cast<std::uint8_t>(a2));
            // A pair with a meaningless A2 is normalized by the trip: (5, 200) reads as 5 and
            // comes back as (5, 0), while (249, 97) comes back as it was.
            const std::uint16_t pair = TUVOToBytes(value);
            ASSERT_EQ(A1Of(pair), a1) << a1 << "," << a2;
            // A2 plays no part in a single-byte form, which always carries 0 there.
            ASSERT_EQ(A2Of(pair), a1 >= 248 ? a2 : 0u) << a1 << "," << a2;
        }
    }
}

// Above the range the pairs go on counting where 2295 = (255, 255) stopped, A1 wrapped to 0: each
// value's pair is the one after its predecessor's, from (0, 0) at 2296 to (247, 7) at 65535.
TEST(CodecDomain, ValuesAboveTheRangeCountOnWithA1Wrapped)
{
    // The expected pair is counted up by hand beside the loop, so the check does not repeat the
    // arithmetic of the encoder.
    unsigned a1 = 0;
    unsigned a2 = 0;
    // A 16-bit counter could never exceed 65535, so the loop needs the wider type and narrows only
    // for the call.
    for (unsigned value = 2296; value <= 65535; ++value) {
        const std::uint16_t pair = TUVOToBytes(static_cast<std::uint16_t>(value));
        ASSERT_EQ(A1Of(pair), a1) << value;
        ASSERT_EQ(A2Of(pair), a2) << value;
        // Carries into A1 after A2 has passed 255: 2551 is (0, 255) and 2552 is (1, 0).
        if (++a2 == 256) {
            a2 = 0;
            ++a1;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TextToNumber

struct NumberRow
{
    std::string_view name;
    std::string_view text;
    // What the reader under test must return. The struct serves both readers, which may disagree
    // on the same digits: "259" after a dollar sign is 601, and HexToNumber reads "248" as 584.
    std::int32_t number;
};

class TextToNumberAccepts : public testing::TestWithParam<NumberRow>
{ };

TEST_P(TextToNumberAccepts, Reads)
{
    const NumberRow &row = GetParam();
    EXPECT_EQ(TextToNumber(row.text), row.number);
}

// The accepted form is spaces, at most one sign, then digits. Leading zeros do not count towards
// the size, so the limit is on the number and not on the length. The smallest number has the
// magnitude 2147483648, one more than kMax, so it cannot be read as a positive int32_t first and
// negated afterwards.
INSTANTIATE_TEST_SUITE_P(
    Decimal, TextToNumberAccepts,
    testing::Values(NumberRow {"Zero", "0", 0}, NumberRow {"Plain", "601", 601},
                    NumberRow {"LeadingBlank", " 601", 601},
                    NumberRow {"ManyLeadingBlanks", "     601", 601},
                    NumberRow {"PlusSign", "+7", 7}, NumberRow {"LeadingZeros", "007", 7},
                    NumberRow {"LeadingZeroIsNoOctalMark", "012", 12},
                    NumberRow {"MinusOne", "-1", -1}, NumberRow {"MinusZero", "-0", 0},
                    NumberRow {"PlusZero", "+0", 0}, NumberRow {"BlanksThenSign", "  -12", -12},
                    NumberRow {"Largest", "2147483647", kMax},
                    NumberRow {"LargestWithPlus", "+2147483647", kMax},
                    NumberRow {"Smallest", "-2147483648", kMin},
                    NumberRow {"LargestAfterManyZeros", "000000000002147483647", kMax},
                    NumberRow {"SmallestAfterManyZeros", "-000000000002147483648", kMin},
                    NumberRow {"JustBelowLargest", "2147483646", kMax - 1},
                    NumberRow {"TenDigitsInRange", "1000000000", 1000000000}),
    RowName<NumberRow>);

// The digits give a 32-bit pattern that is read as signed, and a minus then negates that:
// $FFFFFFFF is -1, so -$FFFFFFFF is 1. 0xDeadBeef is 3735928559, less 4294967296 gives -559038737.
// Negating $80000000 wraps back to the same number.
INSTANTIATE_TEST_SUITE_P(
    Hex, TextToNumberAccepts,
    testing::Values(
        NumberRow {"Dollar", "$259", 601}, NumberRow {"LowerX", "x259", 601},
        NumberRow {"UpperX", "X259", 601}, NumberRow {"ZeroLowerX", "0x259", 601},
        NumberRow {"ZeroUpperX", "0X259", 601}, NumberRow {"LowerCaseDigits", "$f9", 249},
        NumberRow {"MixedCaseDigits", "0xDeadBeef", -559038737}, NumberRow {"DollarZero", "$0", 0},
        NumberRow {"ZeroXZero", "0x0", 0}, NumberRow {"LeadingBlanks", "  $10", 16},
        NumberRow {"BlanksSignPrefix", "  -0x10", -16}, NumberRow {"PlusSign", "+$1", 1},
        NumberRow {"MinusSign", "-$1", -1}, NumberRow {"MinusLowerX", "-x10", -16},
        NumberRow {"MinusZero", "-$0", 0}, NumberRow {"LargestPositive", "$7FFFFFFF", kMax},
        NumberRow {"SignBitIsSigned", "$80000000", kMin},
        NumberRow {"NegatedMinimumStaysMinimum", "-$80000000", kMin},
        NumberRow {"AllOnesIsMinusOne", "$FFFFFFFF", -1},
        NumberRow {"NegatedAllOnesIsOne", "-$FFFFFFFF", 1},
        NumberRow {"NegatedLargest", "-$7FFFFFFF", kMin + 1},
        NumberRow {"NineDigitsWithLeadingZero", "$000000001", 1},
        NumberRow {"ManyLeadingZeros", "0x0000000000FFFFFFFF", -1},
        NumberRow {"EightLowerDigits", "x7fffffff", kMax}),
    RowName<NumberRow>);

// Has no field for the result, because the expected message is either derived from the text or the
// same for all rows.
struct TextRow
{
    std::string_view name;
    std::string_view text;
};

class TextToNumberRejects : public testing::TestWithParam<TextRow>
{ };

// The message must quote the input as given, with its blanks, sign and prefix, and not just the
// part that could not be read.
TEST_P(TextToNumberRejects, QuotesTheWholeText)
{
    const TextRow &row = GetParam();
    ExpectConvertError([&] { return TextToNumber(row.text); }, NotAnInteger(row.text));
}

// The rows fix the order blanks, sign, prefix, digits, each directly after the other. Only the
// space character counts as a blank, and only in front; a prefix needs at least one digit after
// it, and hex letters without a prefix are refused.
INSTANTIATE_TEST_SUITE_P(
    Form, TextToNumberRejects,
    testing::Values(TextRow {"Empty", ""}, TextRow {"BlanksOnly", "   "},
                    TextRow {"TrailingBlank", "601 "}, TextRow {"InnerBlank", "1 2"},
                    TextRow {"TabIsNoBlank", "\t1"}, TextRow {"TrailingNewline", "1\n"},
                    TextRow {"LeadingCarriageReturn", "\r1"}, TextRow {"MinusOnly", "-"},
                    TextRow {"PlusOnly", "+"}, TextRow {"TwoSigns", "+-1"},
                    TextRow {"DoubleMinus", "--1"}, TextRow {"BlankAfterSign", "- 1"},
                    TextRow {"DollarOnly", "$"}, TextRow {"ZeroXOnly", "0x"},
                    TextRow {"ZeroUpperXOnly", "0X"}, TextRow {"XOnly", "x"},
                    TextRow {"SignAndPrefixOnly", "-$"}, TextRow {"SignAfterPrefix", "$-1"},
                    TextRow {"BlankAfterPrefix", "$ 1"}, TextRow {"TwoPrefixes", "$0x1"},
                    TextRow {"PrefixAfterZero", "00x1"}, TextRow {"LetterAfterDigits", "12a"},
                    TextRow {"HexDigitsWithoutPrefix", "F9"}, TextRow {"NonHexAfterPrefix", "0xG"},
                    TextRow {"Exponent", "1e3"}, TextRow {"Fraction", "1.0"},
                    TextRow {"Grouping", "1,000"}, TextRow {"OtherPrefix", "&H10"},
                    TextRow {"HashPrefix", "#10"}),
    RowName<TextRow>);

// Several rows would look valid if the number were cut to 32 bits before the range check:
// 4294967296 would become 0, 6442450943 would become kMax and $1FFFFFFFF would become -1.
INSTANTIATE_TEST_SUITE_P(Limits, TextToNumberRejects,
                         testing::Values(TextRow {"OneAboveLargest", "2147483648"},
                                         TextRow {"OneBelowSmallest", "-2147483649"},
                                         TextRow {"PlusOneAboveLargest", "+2147483648"},
                                         TextRow {"TwoToThe32", "4294967296"},
                                         TextRow {"FarAboveLargest", "99999999999"},
                                         TextRow {"TwoToThe32PlusLargest", "6442450943"},
                                         TextRow {"ZerosThenTooLarge", "0002147483648"},
                                         TextRow {"NineHexDigits", "$100000000"},
                                         TextRow {"NegatedNineHexDigits", "-$100000000"},
                                         TextRow {"NineHexDigitsAllOnes", "$1FFFFFFFF"},
                                         TextRow {"NineHexDigitsZeroX", "0x100000000"}),
                         RowName<TextRow>);

// The message copies the text unchanged, whatever it holds.
INSTANTIATE_TEST_SUITE_P(
    Message, TextToNumberRejects,
    testing::Values(TextRow {"Quotes", "'abc'"}, TextRow {"DoubleQuotes", "\"1\""},
                    TextRow {"PercentS", "%s"}, TextRow {"Percents", "100%"},
                    TextRow {"FormatDirectives", "%d%n%x"}, TextRow {"Backslash", "1\\2"},
                    TextRow {"Latin1Byte", "\xE4"}, TextRow {"Utf8Letter", "\xC3\xA4"},
                    TextRow {"HighByteAfterDigit", "1\x80"},
                    TextRow {"NoBreakSpaceBeforeDigit",
                             "\xA0"
                             "1"},
                    TextRow {"Utf8ArabicIndicDigit", "\xD9\xA1"},
                    // What a CJK input method types for "12": the integer syntax is ASCII.
                    TextRow {"Utf8FullWidthDigits", "\xEF\xBC\x91\xEF\xBC\x92"},
                    TextRow {"EmbeddedNul",
                             "1\0"
                             "2"sv},
                    TextRow {"NulOnly", "\0"sv}, TextRow {"TrailingNul", "12\0"sv},
                    TextRow {"LeadingNul",
                             "\0"
                             "12"sv}),
    RowName<TextRow>);

// ---------------------------------------------------------------------------------------------
// HexToNumber

class HexToNumberAccepts : public testing::TestWithParam<NumberRow>
{ };

TEST_P(HexToNumberAccepts, Reads)
{
    const NumberRow &row = GetParam();
    EXPECT_EQ(HexToNumber(row.text), row.number);
}

// Unlike TextToNumber, this reader takes an empty text as 0 and keeps the last eight digits of a
// longer one instead of failing. Of "0123456789ABCDEF" it keeps 89ABCDEF, which is 2309737967 and
// as a signed number -1985229329.
INSTANTIATE_TEST_SUITE_P(
    Digits, HexToNumberAccepts,
    testing::Values(
        NumberRow {"EmptyIsZero", "", 0}, NumberRow {"Zero", "0", 0},
        NumberRow {"LowerCase", "f9", 249}, NumberRow {"UpperCase", "F9", 249},
        NumberRow {"DecimalLooking", "248", 584}, NumberRow {"AllLowerLetters", "abcdef", 0xABCDEF},
        NumberRow {"AllUpperLetters", "ABCDEF", 0xABCDEF},
        NumberRow {"AllDigits", "01234567", 0x01234567},
        NumberRow {"MixedCase", "DeadBeef", -559038737},
        NumberRow {"ManyLeadingZeros", "0000000000000001", 1},
        NumberRow {"LargestPositive", "7FFFFFFF", kMax}, NumberRow {"SignBit", "80000000", kMin},
        NumberRow {"AllOnesIsMinusOne", "FFFFFFFF", -1},
        // A ninth digit pushes the oldest out.
        NumberRow {"NinthDigitPushesOut", "100000000", 0},
        NumberRow {"NineDigits", "123456789", 0x23456789}, NumberRow {"NineOnes", "FFFFFFFFF", -1},
        NumberRow {"OneThenEightOnes", "1FFFFFFFF", -1},
        NumberRow {"SixteenDigits", "0123456789ABCDEF", -1985229329}),
    RowName<NumberRow>);

class HexToNumberRejects : public testing::TestWithParam<TextRow>
{ };

// The message is fixed and does not quote the input, so one text fits every row.
TEST_P(HexToNumberRejects, SaysNoHexNumber)
{
    const TextRow &row = GetParam();
    ExpectConvertError([&] { return HexToNumber(row.text); }, "No Hex-Number");
}

// Among the rows are the direct neighbours of the digit ranges: the colon after 9, the at sign
// before A, G after F, the backtick before a and g after f. Bytes from 0x80 up are negative where
// char is signed, and must be refused too.
INSTANTIATE_TEST_SUITE_P(
    Digits, HexToNumberRejects,
    testing::Values(TextRow {"LetterG", "1G"}, TextRow {"LowerG", "g"}, TextRow {"LowerZ", "z"},
                    TextRow {"LeadingBlank", " 1"}, TextRow {"TrailingBlank", "1 "},
                    TextRow {"Tab", "\tF"}, TextRow {"Newline", "f9\n"}, TextRow {"Minus", "-1"},
                    TextRow {"Plus", "+1"}, TextRow {"DollarPrefix", "$F"},
                    TextRow {"ZeroXPrefix", "0x1"}, TextRow {"BetweenNineAndA", "9:"},
                    TextRow {"AtSign", "@"}, TextRow {"Backtick", "`"},
                    TextRow {"Latin1Byte", "\xE4"}, TextRow {"HighByte", "F\x80"},
                    TextRow {"Utf8Letter", "\xC3\xA4"},
                    TextRow {"Utf8FullWidthDigits", "\xEF\xBC\x91\xEF\xBC\x92"},
                    TextRow {"EmbeddedNul",
                             "1\0"
                             "2"sv},
                    TextRow {"NulOnly", "\0"sv},
                    // Pushed out of the 32 bits, yet still no digit.
                    TextRow {"NonDigitBeforeEightDigits", "g12345678"},
                    TextRow {"HighByteBeforeEightDigits",
                             "\xFF"
                             "00000000"}),
    RowName<TextRow>);

// Of the 256 bytes, exactly these 22 are digits, with these values.
TEST(HexToNumberBytes, OnlyHexDigitsAreDigits)
{
    // In both strings the position of a character is its value as a digit.
    constexpr std::string_view upper = "0123456789ABCDEF";
    constexpr std::string_view lower = "0123456789abcdef";
    for (int byte = 0; byte <= 255; ++byte) {
        const char c = static_cast<char>(byte);
        // Built with an explicit length, so byte 0 becomes a text of one NUL and not an empty
        // text, which would read as 0.
        const std::string text(1, c);
        // npos is the largest size_t, so min picks the position that was found and yields npos
        // only if both searches missed. For 'b' upper misses and lower gives 11.
        const std::size_t value = std::min(upper.find(c), lower.find(c));
        if (value == std::string_view::npos) {
            ExpectConvertError([&] { return HexToNumber(text); }, "No Hex-Number");
        } else {
            EXPECT_EQ(HexToNumber(text), static_cast<std::int32_t>(value)) << byte;
            // Checks the byte in second place as well: "1b" must read as 16 + 11 = 27.
            EXPECT_EQ(HexToNumber("1" + text), static_cast<std::int32_t>(16 + value)) << byte;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Writers

struct WriteRow
{
    std::string_view name;
    std::int32_t number;
    // The least width for NumberToHex. NumberToTextWrites does not read it, and its rows hold 0.
    int digits;
    std::string_view text;
};

class NumberToTextWrites : public testing::TestWithParam<WriteRow>
{ };

TEST_P(NumberToTextWrites, Decimal)
{
    const WriteRow &row = GetParam();
    EXPECT_EQ(NumberToText(row.number), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, NumberToTextWrites,
    testing::Values(WriteRow {"Zero", 0, 0, "0"}, WriteRow {"Seven", 7, 0, "7"},
                    WriteRow {"Ten", 10, 0, "10"}, WriteRow {"Value601", 601, 0, "601"},
                    WriteRow {"Largest16Bit", 65535, 0, "65535"},
                    WriteRow {"MinusOne", -1, 0, "-1"}, WriteRow {"MinusTen", -10, 0, "-10"},
                    WriteRow {"NoGrouping", 1234567, 0, "1234567"},
                    WriteRow {"Largest", kMax, 0, "2147483647"},
                    WriteRow {"Smallest", kMin, 0, "-2147483648"}),
    RowName<WriteRow>);

class NumberToHexWrites : public testing::TestWithParam<WriteRow>
{ };

TEST_P(NumberToHexWrites, PadsAndNeverCuts)
{
    const WriteRow &row = GetParam();
    EXPECT_EQ(NumberToHex(row.number, row.digits), row.text);
}

// The width pads but never shortens, and zero or less pads nothing. Negative numbers are written
// as their unsigned 32-bit pattern, and padding is by zeros and not by sign: -2 at width 9 is
// 0FFFFFFFE.
INSTANTIATE_TEST_SUITE_P(
    Writers, NumberToHexWrites,
    testing::Values(WriteRow {"ZeroPadded", 0, 2, "00"}, WriteRow {"ByteF9", 249, 2, "F9"},
                    WriteRow {"Byte61", 97, 2, "61"}, WriteRow {"TenPadded", 10, 2, "0A"},
                    WriteRow {"ByteFF", 255, 2, "FF"}, WriteRow {"LongerNotCut", 256, 2, "100"},
                    WriteRow {"ZeroNoWidth", 0, 0, "0"}, WriteRow {"ZeroOneDigit", 0, 1, "0"},
                    WriteRow {"FifteenOneDigit", 15, 1, "F"},
                    WriteRow {"SixteenOneDigit", 16, 1, "10"},
                    WriteRow {"UpperCaseLetters", 0xABCDEF, 8, "00ABCDEF"},
                    WriteRow {"PadBeyondEight", 1, 10, "0000000001"},
                    WriteRow {"LargestNotCut", kMax, 2, "7FFFFFFF"},
                    WriteRow {"MinusOneIsUnsigned", -1, 2, "FFFFFFFF"},
                    WriteRow {"SmallestIsUnsigned", kMin, 1, "80000000"},
                    WriteRow {"NegativePadBeyondEight", -2, 9, "0FFFFFFFE"},
                    WriteRow {"NegativeWidthPadsNothing", 10, -5, "A"}),
    RowName<WriteRow>);

TEST(NumberToHexBytes, EveryByteIsExactlyTwoUpperCaseDigits)
{
    for (int byte = 0; byte <= 255; ++byte) {
        const std::string text = NumberToHex(byte, 2);
        ASSERT_EQ(text.size(), 2u) << byte;
        // Reading back would not notice lower-case letters, since HexToNumber accepts both cases,
        // so the case is checked here.
        for (const char c : text)
            ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
        ASSERT_EQ(HexToNumber(text), byte);
    }
}

// ---------------------------------------------------------------------------------------------
// Readers and writers agree, over a spread of 32-bit numbers.

std::vector<std::int32_t> SpreadOfNumbers()
{
    // Starts with the places where the number of digits, the form of the pair or the sign changes.
    // Duplicates with the numbers added below stay in the list.
    std::vector<std::int32_t> numbers
        = {0,     1,    -1,   9,        10,       15,        16,         99,
           100,   247,  248,  255,      256,      2295,      2296,       65535,
           65536, kMax, kMin, kMax - 1, kMin + 1, 999999999, 1000000000, -1000000000};
    // Covers each bit length with its neighbours. Bit 0 gives 0, 1 and 2; bit 31 gives kMax, kMin
    // and kMin + 1. The shift and sums are unsigned, so bit 31 does not overflow.
    for (unsigned bit = 0; bit < 32; ++bit) {
        const std::uint32_t power = 1u << bit;
        for (const std::uint32_t pattern : {power - 1, power, power + 1})
            numbers.push_back(static_cast<std::int32_t>(pattern));
    }
    // The engine's output is fixed by the standard, so the spread is the same on every run.
    // Shifting by a random amount gives numbers of every length, not mostly ten-digit ones.
    std::mt19937 engine(20261222u);
    for (int i = 0; i < 5000; ++i) {
        // The two draws are separate statements, which fixes their order; inside one expression
        // the order could differ between compilers and change the list.
        const std::uint32_t bits = engine();
        const std::uint32_t shift = engine() % 32u;
        numbers.push_back(static_cast<std::int32_t>(bits >> shift));
        // Negates in unsigned arithmetic, which wraps, so the pattern 0x80000000 causes no signed
        // overflow.
        numbers.push_back(static_cast<std::int32_t>(0u - (bits >> shift)));
    }
    return numbers;
}

// Gives a second opinion on NumberToHex at its shortest width, through std::to_chars and not
// through the code under test.
std::string UnsignedHex(std::int32_t number)
{
    // Eight digits are the most a 32-bit number needs in base 16. to_chars writes no terminating
    // NUL, so the text is built from the returned end pointer.
    char buffer[8];
    const auto end
        = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(number), 16).ptr;
    std::string text(buffer, end);
    // to_chars writes letters in lower case, whereas NumberToHex writes capitals.
    for (char &c : text) {
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string LowerCase(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Joins by appending: `"literal" + std::string&&` inserts at the front, where GCC 12 at -O3
// warns of a memcpy overlap (-Wrestrict) that cannot happen.
std::string Joined(std::string_view head, std::string_view tail)
{
    std::string text(head);
    text += tail;
    return text;
}

class RoundTrip : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each TEST_F, so each test generates the list again and
    // gets the same numbers from the fixed seed.
    const std::vector<std::int32_t> numbers = SpreadOfNumbers();
};

TEST_F(RoundTrip, DecimalTextReadsBack)
{
    for (const std::int32_t n : numbers) {
        const std::string text = NumberToText(n);
        ASSERT_EQ(text, std::to_string(n));
        ASSERT_EQ(TextToNumber(text), n) << text;
        ASSERT_EQ(TextToNumber("  " + text), n) << text;
        // Splits off the sign so that the zeros can go between it and the digits: -12 becomes "
        // -00012". Working on the text avoids negating n, which would overflow for kMin.
        const std::string digits = n < 0 ? text.substr(1) : text;
        const std::string sign = n < 0 ? "-" : "+";
        ASSERT_EQ(TextToNumber(" " + sign + "000" + digits), n) << text;
    }
}

TEST_F(RoundTrip, DecimalBeyond32BitsIsRejected)
{
    for (const std::int32_t n : numbers) {
        // Maps each number to one just outside the range, in 64 bits so that kMin can be negated.
        // 5 gives 2147483653, -1 gives 2147483648 and kMin gives 4294967295.
        const std::int64_t above = std::int64_t {kMax} + 1 + (n < 0 ? -std::int64_t {n} - 1 : n);
        // The second value mirrors the first below the range: 2147483648 pairs with -2147483649,
        // the first number too small.
        for (const std::int64_t outside : {above, -above - 1}) {
            const std::string text = std::to_string(outside);
            ExpectConvertError([&] { return TextToNumber(text); }, NotAnInteger(text));
        }
    }
}

TEST_F(RoundTrip, HexTextReadsBack)
{
    for (const std::int32_t n : numbers) {
        // Width 8 gives exactly eight digits for any 32-bit number, which the line with the ninth
        // digit relies on: there the digit in front is the one that drops out.
        const std::string eight = NumberToHex(n, 8);
        ASSERT_EQ(eight.size(), 8u);
        ASSERT_EQ(HexToNumber(eight), n) << eight;
        ASSERT_EQ(HexToNumber(LowerCase(eight)), n) << eight;
        // A ninth digit in front is pushed out again.
        ASSERT_EQ(HexToNumber("7" + eight), n) << eight;

        const std::string shortest = NumberToHex(n, 1);
        // Compares with the independent text first, because a writer and a reader that shared a
        // mistake could still agree with each other.
        ASSERT_EQ(shortest, UnsignedHex(n));
        ASSERT_EQ(HexToNumber(shortest), n) << shortest;
    }
}

TEST_F(RoundTrip, PrefixedHexTextReadsBack)
{
    for (const std::int32_t n : numbers) {
        const std::string hex = NumberToHex(n, 1);
        for (const char *prefix : {"$", "x", "X", "0x", "0X"}) {
            ASSERT_EQ(TextToNumber(prefix + hex), n) << prefix << hex;
            ASSERT_EQ(TextToNumber(Joined(prefix, LowerCase(hex))), n) << prefix << hex;
        }
        ASSERT_EQ(TextToNumber(Joined("$", NumberToHex(n, 8))), n) << hex;
        // Twelve digits, but the four zeros in front are not significant, so the number still
        // fits.
        ASSERT_EQ(TextToNumber(Joined("$0000", NumberToHex(n, 8))), n) << hex;
        // A sign negates what the digits read; the smallest number is its own negation.
        const std::int32_t negated = n == kMin ? kMin : -n;
        // The digits are read as signed before the minus applies: for n = -1 the text is "
        // -$FFFFFFFF" and must give 1.
        ASSERT_EQ(TextToNumber(" -$" + hex), negated) << hex;

        // A ninth significant digit does not fit.
        const std::string tooLong = Joined("$1", NumberToHex(n, 8));
        // The 1 in front makes nine significant digits whatever n is; for 0 the text is
        // "$100000000". HexToNumber would drop that digit, but TextToNumber must refuse the text.
        ExpectConvertError([&] { return TextToNumber(tooLong); }, NotAnInteger(tooLong));
    }
}

} // namespace
