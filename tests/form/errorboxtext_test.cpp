/*
 * Checks two steps that prepare a message for the error box: adding the closing full stop, and
 * putting direction isolates around the quoted input. Both turn one text into another, so each has
 * a table of inputs and expected outputs and one test that compares them. Some rows hold a NUL and
 * need the sv suffix, without which the text would end there.
 */
#include "errorboxtext.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace std::string_view_literals;

class ErrorBoxText : public testing::TestWithParam<TextToTextRow>
{ };

TEST_P(ErrorBoxText, EndsWithAFullStopUnlessItEndsInPunctuation)
{
    EXPECT_EQ(tuvo::ErrorBoxText(GetParam().input), GetParam().output);
}

// The last byte decides: up to 46, the full stop itself, the text stays, and from 47 on a full
// stop is added. The byte counts as unsigned, so the last byte of a UTF-8 letter such as A4 lies
// above the border. An empty text has no last byte and stays empty.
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
    std::string_view shown;
};

// The isolates keep the writing direction of the quoted input from reordering the message around
// it.
class IsolatedQuote : public testing::TestWithParam<QuotedRow>
{ };

TEST_P(IsolatedQuote, IsolatesWhatLiesBetweenTheFirstAndTheLastQuote)
{
    EXPECT_EQ(tuvo::IsolatedQuote(GetParam().text), GetParam().shown);
}

// FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE in UTF-8.
#define FSI "\xE2\x81\xA8"
// Has to remain a literal of its own next to the quoted text: a hex escape runs on for as long as
// hex digits follow, so abc written straight after it would become part of the escape.
#define PDI "\xE2\x81\xA9"

// With 'a'b'' the isolated part is a'b', because the last quote counts and not the next one. Two
// quotes with nothing between them still get both marks, while a text with fewer than two quotes
// comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    ErrorBox, IsolatedQuote,
    testing::Values(QuotedRow {"Integer", "'abc' is not a valid integer value.",
                               "'" FSI "abc" PDI "' is not a valid integer value."},
                    QuotedRow {"Empty", "'' is not a valid integer value.",
                               "'" FSI PDI "' is not a valid integer value."},
                    QuotedRow {"QuotesInside", "'a'b'' is not a valid integer value.",
                               "'" FSI "a'b'" PDI "' is not a valid integer value."},
                    QuotedRow {"OverrideInside",
                               "'\xE2\x80\xAE"
                               "23' is not a valid integer value.",
                               "'" FSI "\xE2\x80\xAE"
                               "23" PDI "' is not a valid integer value."},
                    QuotedRow {"NulInside",
                               "'1\0"
                               "2' is not a valid integer value."sv,
                               "'" FSI "1\0"
                               "2" PDI "' is not a valid integer value."sv},
                    QuotedRow {"Hex", "No Hex-Number.", "No Hex-Number."},
                    QuotedRow {"OneQuote", "a'b", "a'b"}),
    RowName<QuotedRow>);

#undef FSI
#undef PDI

} // namespace
