#include "errorboxtext.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using namespace std::string_view_literals;

class ErrorBoxText : public testing::TestWithParam<TextToTextRow>
{ };

TEST_P(ErrorBoxText, EndsWithAFullStopUnlessItEndsInPunctuation)
{
    EXPECT_EQ(tuvo::ErrorBoxText(GetParam().input), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    ErrorBox, ErrorBoxText,
    testing::Values(
        TextToTextRow {"HexMessage", "No Hex-Number", "No Hex-Number."},
        TextToTextRow {"IntegerMessage", "'abc' is not a valid integer value",
                       "'abc' is not a valid integer value."},
        TextToTextRow {"EmptyStaysEmpty", "", ""},
        TextToTextRow {"FullStopStays", "Done.", "Done."},
        TextToTextRow {"QuoteIs39", "'x'", "'x'"}, TextToTextRow {"SlashIs47", "a/", "a/."},
        TextToTextRow {"DigitAbove46", "1", "1."}, TextToTextRow {"MinusIs45", "a-", "a-"},
        TextToTextRow {"CommaIs44", "a,", "a,"},
        TextToTextRow {"ExclamationIs33", "Stop!", "Stop!"},
        TextToTextRow {"BlankIs32", "a ", "a "}, TextToTextRow {"NulIsBelow", "a\0"sv, "a\0"sv},
        TextToTextRow {"HighByteIsAbove", "\xC3\xA4", "\xC3\xA4."}),
    RowName<TextToTextRow>);

} // namespace

namespace {

struct QuotedRow
{
    std::string_view name;
    std::string_view text;
    std::optional<std::string_view> quoted; // nothing: the text quotes nothing
};

class QuotedText : public testing::TestWithParam<QuotedRow>
{ };

TEST_P(QuotedText, IsBetweenTheFirstAndTheLastQuote)
{
    const QuotedRow &row = GetParam();
    const std::optional<tuvo::TQuoted> found = tuvo::QuotedText(row.text);
    ASSERT_EQ(found.has_value(), row.quoted.has_value());
    if (found) {
        EXPECT_EQ(row.text.substr(found->Start, found->Length), *row.quoted);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ErrorBox, QuotedText,
    testing::Values(QuotedRow {"Integer", "'abc' is not a valid integer value.", "abc"},
                    QuotedRow {"Empty", "'' is not a valid integer value.", ""},
                    QuotedRow {"QuotesInside", "'a'b'' is not a valid integer value.", "a'b'"},
                    QuotedRow {"OverrideInside",
                               "'\xE2\x80\xAE"
                               "23' is not a valid integer value.",
                               "\xE2\x80\xAE"
                               "23"},
                    QuotedRow {"NulInside",
                               "'1\0"
                               "2' is not a valid integer value."sv,
                               "1\0"
                               "2"sv},
                    QuotedRow {"Hex", "No Hex-Number.", std::nullopt},
                    QuotedRow {"OneQuote", "a'b", std::nullopt}),
    RowName<QuotedRow>);

} // namespace
