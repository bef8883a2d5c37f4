/*
 * Checks the conversion between values 0 to 2295 and their one-or-two-byte forms, as decimal text,
 * hex text or raw bytes, both read from a stream and given as separate tokens. Convert feeds a
 * string through the stream functions in pieces of a chosen size, ConvertTokens hands over a token
 * list, and both return the text written together with the message of an EStreamError, if one was
 * thrown. Tables of rows cover short inputs that convert or fail. The long tests build their input
 * in code and compare the stream with a second route to the same answer: tokens converted alone,
 * or the conversion core called directly.
 */
#include "stream.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using tuvo::ByteForm;

// The input in pieces of `piece` bytes at most, so that tokens, pairs and two-byte forms fall
// across the ends of the blocks the stream reads.
class StringSource final : public tuvo::ByteSource
{
public:
    // The piece must be at least 1: with 0, Read would return 0 at once and look like the end of
    // the input.
    StringSource(std::string text, std::size_t piece)
        : text_(std::move(text))
        , piece_(piece)
    { }

    // Hands out the next bytes and returns how many; once the text is used up it returns 0, which
    // is how the end of the input shows.
    std::size_t Read(char *data, std::size_t size) override
    {
        // The smallest of the caller's room, the piece and what is left. With piece 3 and a text
        // of 7 bytes, large requests get 3, 3, 1 and then 0. The subtraction can't wrap, as at_
        // never moves past the end.
        const std::size_t n = std::min({size, piece_, text_.size() - at_});
        std::copy_n(text_.data() + at_, n, data);
        at_ += n;
        return n;
    }

private:
    std::string text_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

// Collects the output in memory. Since it only appends, whatever was written before an exception
// is still there to be compared.
class StringSink final : public tuvo::ByteSink
{
public:
    void Write(const char *data, std::size_t size) override { text.append(data, size); }
    std::string text;
};

// What a run wrote, and the message it ended with, if any.
struct Result
{
    // Also filled when the run failed: it then holds what was written before the fault.
    std::string out;
    // Empty when the run ended without an EStreamError.
    std::optional<std::string> error;
};

// Decode turns bytes into values, one value to a line; Encode turns values into their bytes.
enum class Direction { Decode, Encode };

// Runs one conversion over a string source. Only EStreamError becomes a Result; another exception
// type passes through to the test framework and fails the test.
Result Convert(Direction direction, ByteForm form, const std::string &input, std::size_t piece)
{
    StringSource in(input, piece);
    // Declared outside the try block so that the handler can still return the partial output.
    StringSink out;
    try {
        if (direction == Direction::Decode)
            tuvo::DecodeStream(in, out, form);
        else
            tuvo::EncodeStream(in, out, form);
    } catch (const tuvo::EStreamError &e) {
        return {out.text, e.Message()};
    }
    return {out.text, std::nullopt};
}

// The counterpart of Convert for operands. The tokens are views, so the text behind them has to
// outlive the call.
Result ConvertTokens(Direction direction, ByteForm form,
                     const std::vector<std::string_view> &tokens)
{
    StringSink out;
    try {
        if (direction == Direction::Decode)
            tuvo::DecodeTokens(tokens, out, form);
        else
            tuvo::EncodeTokens(tokens, out, form);
    } catch (const tuvo::EStreamError &e) {
        return {out.text, e.Message()};
    }
    return {out.text, std::nullopt};
}

// One byte at a time, a few odd sizes, and whole blocks.
constexpr std::size_t kPieces[] = {1, 2, 3, 7, 64 * 1024};

// The lines "0" to "2295", 2296 in all. The text serves both as input for encoding and as the
// expected output of decoding, so it must be written as the decoder writes: plain decimal, no
// leading zeros, a line feed after each value.
std::string AllValuesText()
{
    std::string text;
    for (int value = 0; value <= 2295; ++value)
        text += std::to_string(value) + '\n';
    return text;
}

// ---------------------------------------------------------------------------------------------
// Every value there and back

class RoundTrip : public testing::TestWithParam<ByteForm>
{ };

// Encodes once in a single large piece, then decodes that result in each piece size. The size
// check comes first, so that an encoder and a decoder sharing the same mistake about the length of
// a form don't cancel out: binary output must be 248 + 4096 = 4344 bytes, text output one line per
// value.
TEST_P(RoundTrip, EveryValueEncodesAndDecodesBack)
{
    const std::string values = AllValuesText();
    const Result encoded = Convert(Direction::Encode, GetParam(), values, 64 * 1024);
    ASSERT_FALSE(encoded.error) << *encoded.error;
    // 248 one-byte forms and 2048 two-byte forms.
    if (GetParam() == ByteForm::Binary)
        EXPECT_EQ(encoded.out.size(), 248u + 2u * 2048u);
    else
        EXPECT_EQ(std::count(encoded.out.begin(), encoded.out.end(), '\n'), 2296);
    for (const std::size_t piece : kPieces) {
        const Result decoded = Convert(Direction::Decode, GetParam(), encoded.out, piece);
        // Stops at the first piece size that fails. The message is dereferenced only on failure,
        // which is just when the optional holds one.
        ASSERT_FALSE(decoded.error) << *decoded.error;
        EXPECT_EQ(decoded.out, values) << "read in pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, RoundTrip,
                         testing::Values(ByteForm::Decimal, ByteForm::Hex, ByteForm::Binary),
                         [](const testing::TestParamInfo<ByteForm> &info) {
                             // Names each instance after its form. The literals carry the s suffix
                             // because a lambda without a stated return type needs the same type
                             // from each return.
                             switch (info.param) {
                             case ByteForm::Decimal:
                                 return "Decimal"s;
                             case ByteForm::Hex:
                                 return "Hex"s;
                             case ByteForm::Binary:
                                 return "Binary"s;
                             }
                             return ""s;
                         });

// Compares the encoder's text with bytes taken straight from the core, which the round trip alone
// can't do: a wrong mapping that is undone on the way back would pass there.
TEST(RoundTrip, EncodedLinesAreTheCoresBytes)
{
    for (int value = 0; value <= 2295; ++value) {
        // The first byte sits in the low eight bits, the second above it. For 601 the packed
        // number is 0x61F9, giving a1 = 249 and a2 = 97.
        const auto packed = tuvo::TUVOToBytes(static_cast<std::uint16_t>(value));
        const int a1 = packed & 0xFF;
        const int a2 = packed >> 8;
        const std::string text = std::to_string(value);
        std::string decimal = std::to_string(a1);
        std::string hex = tuvo::NumberToHex(a1, 2);
        // The second byte is chosen by the value, not by whether it is zero: 248 is written as
        // "248 0", while 247 is just "247".
        if (value >= 248) {
            decimal += ' ' + std::to_string(a2);
            hex += ' ' + tuvo::NumberToHex(a2, 2);
        }
        // A piece of 99 is longer than any of these inputs, so each arrives in one read. There is
        // no line feed after it: the end of the input must end the token too.
        ASSERT_EQ(Convert(Direction::Encode, ByteForm::Decimal, text, 99).out, decimal + '\n')
            << value;
        ASSERT_EQ(Convert(Direction::Encode, ByteForm::Hex, text, 99).out, hex + '\n') << value;
    }
}

// ---------------------------------------------------------------------------------------------
// Streams that convert, in every piece size

struct StreamRow
{
    std::string_view name;
    Direction direction;
    ByteForm form;
    // An owning string rather than a C string, because binary rows contain zero bytes; their
    // literals need the s suffix, or the text would stop at the first zero.
    std::string input;
    std::string output;
};

class Streams : public testing::TestWithParam<StreamRow>
{ };

// The output must be the same whatever the piece size. These are EXPECT checks, so the remaining
// sizes still run after a mismatch.
TEST_P(Streams, WriteTheirLines)
{
    const StreamRow &row = GetParam();
    for (const std::size_t piece : kPieces) {
        const Result result = Convert(row.direction, row.form, row.input, piece);
        EXPECT_FALSE(result.error) << *result.error << " (pieces of " << piece << ")";
        EXPECT_EQ(result.out, row.output) << "read in pieces of " << piece;
    }
}

// A first byte from 248 up opens a two-byte form worth (first - 248) * 256 + second + 248. So "249
// 97" is 256 + 97 + 248 = 601, "248 0" is 248 and "255 255" is 2295, the largest. A form may span
// tokens and lines, as "F9\n61" does. In hex, a longer token is a run of pairs, "f96105ffff"
// giving 601, 5 and 2295, while a token of one digit is a whole byte. The decimal form also takes
// signs and the prefixes $, 0x and x in either case.
const StreamRow kStreams[] = {
    {"MixedForms", Direction::Decode, ByteForm::Decimal, "249 97 5 255 255", "601\n5\n2295\n"},
    {"FirstAndLastOfEachForm", Direction::Decode, ByteForm::Decimal, "0 247 248 0 255 255",
     "0\n247\n248\n2295\n"},
    {"EmptyDecode", Direction::Decode, ByteForm::Decimal, "", ""},
    {"EmptyEncode", Direction::Encode, ByteForm::Decimal, "", ""},
    {"EmptyBinary", Direction::Decode, ByteForm::Binary, "", ""},
    {"OnlySeparators", Direction::Decode, ByteForm::Hex, " \t,\r\n\n,, ", ""},
    {"EverySeparator", Direction::Decode, ByteForm::Decimal, "1 2\t3,4\n5\r\n6",
     "1\n2\n3\n4\n5\n6\n"},
    {"RunsOfSeparators", Direction::Decode, ByteForm::Decimal, " \t, 1 ,\t\r\n\n 2,,\n", "1\n2\n"},
    {"SeparatorsAroundHex", Direction::Decode, ByteForm::Hex, "\r\nF9\t61,05 \r\n", "601\n5\n"},
    {"IntegerSyntax", Direction::Decode, ByteForm::Decimal, "$F9 0x61 +5 -0 0005 X0a x0A 0X00F8 0",
     "601\n5\n0\n5\n10\n10\n248\n"},
    {"ValuesWithSyntax", Direction::Encode, ByteForm::Decimal, "+601 $259 00000601 -0",
     "249 97\n249 97\n249 97\n0\n"},
    {"EncodeHexWritesUpperCase", Direction::Encode, ByteForm::Hex, "5 601 2295 255",
     "05\nF9 61\nFF FF\nF8 07\n"},
    {"EncodeBinary", Direction::Encode, ByteForm::Binary, "5 601 0", "\x05\xF9\x61\x00"s},
    {"DecodeBinary", Direction::Decode, ByteForm::Binary, "\xF9\x61\x05\xFF\xFF\x00"s,
     "601\n5\n2295\n0\n"},
    {"HexRunsAsXxdWritesThem", Direction::Decode, ByteForm::Hex, "f96105ffff\n0a\n",
     "601\n5\n2295\n10\n"},
    {"HexFormSpansTokens", Direction::Decode, ByteForm::Hex, "F9\n61", "601\n"},
    {"HexOneDigitToken", Direction::Decode, ByteForm::Hex, "5 a F8 0", "5\n10\n248\n"},
    {"CrlfLines", Direction::Encode, ByteForm::Decimal, "601\r\n5\r\n", "249 97\n5\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Streams, testing::ValuesIn(kStreams), RowName<StreamRow>);

// ---------------------------------------------------------------------------------------------
// Streams that fail: the exact message, and everything before the faulty token written

struct FailureRow
{
    std::string_view name;
    Direction direction;
    ByteForm form;
    std::string input;
    // What must already be written when the fault is met: for "F9610G1" the pair F9 61 is
    // complete, so "601\n" is expected before the message about the rest.
    std::string output;
    // The whole message. Faults in a token name a line and column, both counted from 1; an input
    // that ends too early names the number of the byte that opened the unfinished form instead.
    std::string message;
};

class Failures : public testing::TestWithParam<FailureRow>
{ };

TEST_P(Failures, StopAtTheFaultWithItsMessage)
{
    const FailureRow &row = GetParam();
    for (const std::size_t piece : kPieces) {
        const Result result = Convert(row.direction, row.form, row.input, piece);
        EXPECT_EQ(result.out, row.output) << "read in pieces of " << piece;
        EXPECT_EQ(result.error.value_or("(no error)"), row.message) << "pieces of " << piece;
    }
}

// Longer than the 256 characters a message quotes. It must stay above kFailures, which reads it
// while being initialised: such objects are initialised in the order they are defined in a file.
const std::string kLongToken(300, '1');

const FailureRow kFailures[] = {
    {"NotAnInteger", Direction::Decode, ByteForm::Decimal, "1 2\n3 abc 4\n", "1\n2\n3\n",
     "line 2, column 3: 'abc' is not a valid integer value"},
    {"ColumnAfterCrlf", Direction::Decode, ByteForm::Decimal, "1\r\n2\r\n\r\n  ,x", "1\n2\n",
     "line 4, column 4: 'x' is not a valid integer value"},
    {"ValueOutOfRange", Direction::Encode, ByteForm::Decimal, "601 2296 5", "249 97\n",
     "line 1, column 5: 2296 has no one-or-two-byte form (values are 0 to 2295)"},
    {"NegativeValue", Direction::Encode, ByteForm::Binary, "5\n-1", "\x05",
     "line 2, column 1: -1 has no one-or-two-byte form (values are 0 to 2295)"},
    {"HexValueOutOfRange", Direction::Encode, ByteForm::Hex, "$900", "",
     "line 1, column 1: 2304 has no one-or-two-byte form (values are 0 to 2295)"},
    {"ByteOutOfRange", Direction::Decode, ByteForm::Decimal, "5 300", "5\n",
     "line 1, column 3: 300 is not a byte (0 to 255)"},
    {"NegativeByte", Direction::Decode, ByteForm::Decimal, "-1", "",
     "line 1, column 1: -1 is not a byte (0 to 255)"},
    {"CutInsideTwoByteForm", Direction::Decode, ByteForm::Decimal, "1 2 3 4 5 6 249",
     "1\n2\n3\n4\n5\n6\n", "the input ends inside a two-byte form (byte 7 is 249)"},
    {"CutInsideTwoByteFormHex", Direction::Decode, ByteForm::Hex, "010203040506F9",
     "1\n2\n3\n4\n5\n6\n", "the input ends inside a two-byte form (byte 7 is F9)"},
    {"CutInsideTwoByteFormBinary", Direction::Decode, ByteForm::Binary, "\xF9\x61\x05\xF9"s,
     "601\n5\n", "the input ends inside a two-byte form (byte 4 is F9)"},
    {"NotHex", Direction::Decode, ByteForm::Hex, "05 zz", "5\n",
     "line 1, column 4: 'zz' is not a hex byte"},
    {"PrefixIsNotHex", Direction::Decode, ByteForm::Hex, "0xF9", "",
     "line 1, column 1: '0xF9' is not a hex byte"},
    {"BadPairInRun", Direction::Decode, ByteForm::Hex, "F9610G1", "601\n",
     "line 1, column 5: '0G1' is not a hex byte"},
    {"OddRun", Direction::Decode, ByteForm::Hex, "05\nF9610", "5\n601\n",
     "line 2, column 5: '0' is half a hex byte"},
    {"TokenTooLong", Direction::Decode, ByteForm::Decimal, "7 " + kLongToken, "7\n",
     "line 1, column 3: '" + kLongToken.substr(0, 256) + "...' is not a valid integer value"},
    {"ControlCharactersQuoted", Direction::Encode, ByteForm::Decimal, "1\x1b[2J\x7f", "",
     "line 1, column 1: '1\\x1B[2J\\x7F' is not a valid integer value"},
    {"NulInToken", Direction::Encode, ByteForm::Decimal, "5\0006"s, "",
     "line 1, column 1: '5\\x006' is not a valid integer value"},
    {"WideNumberNotCut", Direction::Decode, ByteForm::Decimal, "4294967297", "",
     "line 1, column 1: '4294967297' is not a valid integer value"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Failures, testing::ValuesIn(kFailures), RowName<FailureRow>);

// ---------------------------------------------------------------------------------------------
// Operands: each is one token, read whole, and messages name no position

struct OperandRow
{
    std::string_view name;
    Direction direction;
    ByteForm form;
    // Views of string literals in the table below, which last as long as the program.
    std::vector<std::string_view> tokens;
    std::string output;
    // No message means that the conversion must succeed.
    std::optional<std::string> message;
};

class Operands : public testing::TestWithParam<OperandRow>
{ };

TEST_P(Operands, ConvertEachWhole)
{
    const OperandRow &row = GetParam();
    const Result result = ConvertTokens(row.direction, row.form, row.tokens);
    EXPECT_EQ(result.out, row.output);
    // Compares the optionals themselves, so an unexpected error, a missing one and a wrong text
    // all fail here.
    EXPECT_EQ(result.error, row.message);
}

// An operand is not split at blanks: "2 3" is one faulty token, though a leading blank as in "
// 601" is accepted. An empty operand is an error, unlike an empty stream, which converts to
// nothing. Hex runs are still split into pairs, and a two-byte form may span operands: 249 and 97
// give 601.
const OperandRow kOperands[] = {
    {"Encode", Direction::Encode, ByteForm::Decimal, {"5", "601"}, "5\n249 97\n", std::nullopt},
    {"LeadingBlanksAsInTheWindow",
     Direction::Encode,
     ByteForm::Decimal,
     {" 601"},
     "249 97\n",
     std::nullopt},
    {"Decode", Direction::Decode, ByteForm::Decimal, {"249", "97", "5"}, "601\n5\n", std::nullopt},
    {"DecodeHexRun", Direction::Decode, ByteForm::Hex, {"F961", "5"}, "601\n5\n", std::nullopt},
    {"ValueOutOfRange",
     Direction::Encode,
     ByteForm::Hex,
     {"5", "2296"},
     "05\n",
     "2296 has no one-or-two-byte form (values are 0 to 2295)"},
    {"ByteOutOfRange",
     Direction::Decode,
     ByteForm::Decimal,
     {"300"},
     "",
     "300 is not a byte (0 to 255)"},
    {"NotAnInteger",
     Direction::Decode,
     ByteForm::Decimal,
     {"1", "2 3"},
     "1\n",
     "'2 3' is not a valid integer value"},
    {"Empty", Direction::Encode, ByteForm::Decimal, {""}, "", "'' is not a valid integer value"},
    {"EmptyHex", Direction::Decode, ByteForm::Hex, {""}, "", "'' is not a hex byte"},
    {"OddHexRun", Direction::Decode, ByteForm::Hex, {"F96"}, "", "'6' is half a hex byte"},
    {"Cut",
     Direction::Decode,
     ByteForm::Hex,
     {"05", "F9"},
     "5\n",
     "the input ends inside a two-byte form (byte 2 is F9)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Operands, testing::ValuesIn(kOperands), RowName<OperandRow>);

// ---------------------------------------------------------------------------------------------
// Long streams: several blocks, output flushed on the way, lines counted across blocks

TEST(LongStreams, ErrorAfterManyBlocksNamesItsLineAndKeepsEverythingBefore)
{
    const std::string values = AllValuesText();
    std::string input;
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        input += values;
        expected += values;
    }
    input += "12 @";
    expected += "12\n";
    // 4093 does not divide 64 KiB, so the ends of the small reads keep shifting against the larger
    // block.
    for (const std::size_t piece : {std::size_t {4093}, std::size_t {64 * 1024}}) {
        const Result encoded = Convert(Direction::Encode, ByteForm::Decimal, input, piece);
        // Must stop here if there is no error, as the next check dereferences it.
        ASSERT_TRUE(encoded.error);
        EXPECT_EQ(*encoded.error, "line 229601, column 4: '@' is not a valid integer value");
        // The encoder stopped at the @, but what it wrote up to there is a complete stream.
        // Decoding it must give back each value, the final 12 included, which shows that nothing
        // before the fault was lost.
        const Result decoded = Convert(Direction::Decode, ByteForm::Decimal, encoded.out, piece);
        EXPECT_EQ(decoded.out, expected);
    }
}

// Lines long enough for the stream to read many tokens at once, with tokens among them that it
// must hand to TextToNumber: the same lines as each token given alone.
TEST(LongStreams, ManyTokensAtOnceAgreeWithTokensOneByOne)
{
    // Plain decimal numbers of different lengths mixed with signs, prefixes and leading zeros, so
    // that easy tokens stand next to ones that need the fuller syntax.
    const std::vector<std::string_view> tokens
        = {"1", "22", "333", "2295", "0", "00007", "$F9", "+5", "0x61", "1000", "-0", "247", "248"};
    std::string input;
    std::vector<std::string_view> all;
    const std::string_view separators = " \t,\n";
    for (int round = 0; round < 40; ++round) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            input += tokens[i];
            // Adding the round shifts the pairing: "1" is followed by a space, then a tab, a comma
            // and a line feed in the first four rounds. Over 40 rounds each token meets each
            // separator ten times.
            input += separators[(i + static_cast<std::size_t>(round)) % separators.size()];
            all.push_back(tokens[i]);
        }
    }
    for (const ByteForm form : {ByteForm::Decimal, ByteForm::Hex, ByteForm::Binary}) {
        // The reference result. It involves no separators or block ends, so a difference below
        // comes from how the stream cuts its input into tokens.
        const Result alone = ConvertTokens(Direction::Encode, form, all);
        ASSERT_FALSE(alone.error) << *alone.error;
        for (const std::size_t piece : kPieces) {
            const Result stream = Convert(Direction::Encode, form, input, piece);
            ASSERT_FALSE(stream.error) << *stream.error;
            EXPECT_EQ(stream.out, alone.out) << "read in pieces of " << piece;
        }
    }
}

// Raw bytes where many open a two-byte form, runs of them too, so that forms begin at every
// place of the pairs the decoder reads at once and across the ends of its blocks: the values are
// those of the conversion core, read a byte at a time.
TEST(LongStreams, RawBytesWithManyTwoByteFormsDecodeAsTheCoreReadsThem)
{
    std::string input;
    // A fixed start and unsigned arithmetic that wraps at 32 bits give the same bytes in each run,
    // so a failure can be repeated.
    std::uint32_t state = 12345;
    while (input.size() < 150000) {
        state = state * 1664525u + 1013904223u;
        // A quarter opens a two-byte form: 248 to 255 from the top bits, else any byte.
        const unsigned byte
            = (state >> 30u) == 0 ? 248u + ((state >> 16u) & 7u) : (state >> 16u) & 0xFFu;
        input += static_cast<char>(byte);
    }
    std::string expected;
    std::size_t i = 0;
    while (i < input.size()) {
        const auto a1 = static_cast<std::uint8_t>(input[i]);
        // Finds out whether the second byte matters by trying two of them: 249 gives 504 with 0
        // and 505 with 1, so it opens a two-byte form, while 5 gives 5 both times.
        const bool two = tuvo::BytesToTUVO(a1, 0) != tuvo::BytesToTUVO(a1, 1);
        // The last byte opens a form with nothing after it. Leaving i on that byte is what marks
        // the input as cut further down.
        if (two && i + 1 == input.size())
            break;
        const auto a2 = static_cast<std::uint8_t>(two ? input[i + 1] : 0);
        expected += std::to_string(tuvo::BytesToTUVO(a1, a2)) + '\n';
        i += two ? 2 : 1;
    }
    // Whether the generated bytes end inside a form is worked out, not assumed: the decoder must
    // report an error exactly in that case, and the output before it is compared either way.
    const bool cut = i != input.size();
    for (const std::size_t piece : {std::size_t {1}, std::size_t {2}, std::size_t {3},
                                    std::size_t {7}, std::size_t {4093}, std::size_t {64 * 1024}}) {
        const Result decoded = Convert(Direction::Decode, ByteForm::Binary, input, piece);
        EXPECT_EQ(decoded.out, expected) << "read in pieces of " << piece;
        EXPECT_EQ(decoded.error.has_value(), cut) << "read in pieces of " << piece;
    }
}

// The stream reads 64 bytes of tokens at once where it can: a token at every place in such a
// run, up to and across its end, reads as it does alone, and a fault in it stops the stream
// there with everything before it written. Lines of CRLF put the token on a later line.
TEST(LongStreams, TokenAtEveryPlaceOfARunReadsAsAlone)
{
    // Some of these convert and some are refused (22950, 2296, 1x and -1). Which is which is not
    // listed here: the run of the token alone decides it.
    const std::vector<std::string_view> tokens
        = {"5", "2295", "247", "0007", "00007", "22950", "$F9", "+5", "2296", "1x", "-1"};
    std::string after;
    std::string afterLines;
    // 240 bytes of plain tokens, so that the run goes on well past the token under test. The
    // leading comma ends that token; afterLines is what these tokens encode to.
    for (int i = 0; i < 40; ++i) {
        after += ",601\t5";
        afterLines += "249 97\n5\n";
    }
    for (const std::string_view lineBreak : {" "sv, "\r\n"sv}) {
        for (const std::string_view token : tokens) {
            // The place is the token's offset from 0. It starts at 2 because "1" and at least one
            // separator come first, and goes up to 71 to pass the end of a 64-byte run.
            for (std::size_t place = 2; place < 72; ++place) {
                // "1", separators up to `place`, the token, then plain tokens after it.
                std::string input = "1";
                std::size_t line = 1;
                std::size_t lineStart = 0;
                while (input.size() < place) {
                    input += lineBreak.size() < place - input.size() ? lineBreak : " "sv;
                    if (input.back() == '\n') {
                        ++line;
                        lineStart = input.size();
                    }
                }
                input += token;
                input += after;
                // The same "1" comes first here, so the output before a fault matches the stream's
                // as it is.
                const Result alone
                    = ConvertTokens(Direction::Encode, ByteForm::Decimal, {"1", token});
                const Result stream
                    = Convert(Direction::Encode, ByteForm::Decimal, input, 64 * 1024);
                const std::string where
                    = "token " + std::string(token) + " at " + std::to_string(place);
                if (alone.error) {
                    EXPECT_EQ(stream.out, alone.out) << where;
                    // Operand messages carry no position, so the stream's message must be the same
                    // text with the line and column in front. The column is counted from the last
                    // line start: place 6 with lineStart 5 gives 2.
                    EXPECT_EQ(stream.error.value_or("(no error)"),
                              "line " + std::to_string(line) + ", column "
                                  + std::to_string(place - lineStart + 1) + ": " + *alone.error)
                        << where;
                } else {
                    EXPECT_FALSE(stream.error) << *stream.error << " (" << where << ")";
                    EXPECT_EQ(stream.out, alone.out + afterLines) << where;
                }
            }
        }
    }
}

// Tokens across the end of a 64 KiB block: the longest token the stream takes (256 characters,
// leading zeros) still reads, one character more is refused, wherever the block ends in it.
TEST(LongStreams, LongestTokenAcrossABlockEnd)
{
    // 256 characters with the value 7, so only its length can be a reason to refuse it. One more
    // zero in front makes the 257 characters that are too many.
    const std::string longest = std::string(255, '0') + "7";
    const std::string tooLong = "0" + longest;
    // Takes the values 1, 52, 103, 154, 205 and 256. With 256 the block ends right after the
    // longest token, but still one character short of the end of the one that is too long.
    for (std::size_t before = 1; before < longest.size() + 2; before += 51) {
        // Lines of "1" up to `before` bytes short of the block's end.
        std::string input;
        // Fills up to exactly 64 KiB less `before`. With `before` 1 the target is 65535, an odd
        // number, so one space follows the last "1\n" and the token starts in column 2; with 52
        // the lines fit exactly and it starts in column 1.
        while (input.size() + before < 64 * 1024)
            input += input.size() + before + 2 <= 64 * 1024 ? "1\n" : " ";
        const std::size_t lines
            = 1 + static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n'));
        // The distance from the last line feed is the column counted from 1: a feed at 65533 and a
        // size of 65535 give 2.
        const std::size_t column = input.size() - input.rfind('\n');
        std::string ones;
        for (std::size_t i = 1; i < lines; ++i)
            ones += "1\n";
        // The 5 on the next line shows that reading goes on correctly after the long token.
        const Result read
            = Convert(Direction::Encode, ByteForm::Decimal, input + longest + "\n5", 64 * 1024);
        ASSERT_FALSE(read.error) << *read.error << " (" << before << " bytes before the end)";
        EXPECT_EQ(read.out, ones + "7\n5\n") << before << " bytes before the end";
        const Result refused
            = Convert(Direction::Encode, ByteForm::Decimal, input + tooLong + "\n5", 64 * 1024);
        // Neither the refused token nor the 5 after it may leave anything in the output.
        EXPECT_EQ(refused.out, ones) << before << " bytes before the end";
        // The quote is cut to the first 256 characters, here all zeros, so the final 7 does not
        // appear before the dots.
        EXPECT_EQ(refused.error.value_or("(no error)"),
                  "line " + std::to_string(lines) + ", column " + std::to_string(column) + ": '"
                      + tooLong.substr(0, 256) + "...' is not a valid integer value")
            << before << " bytes before the end";
    }
}

} // namespace
