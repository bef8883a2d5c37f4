#include "errorboxtext.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace std::string_view_literals;

struct TextRow
{
    std::string_view name;
    std::string_view input;
    std::string_view output;
};

class ErrorBoxText : public testing::TestWithParam<TextRow>
{ };

TEST_P(ErrorBoxText, EndsWithAFullStopUnlessItEndsInPunctuation)
{
    EXPECT_EQ(tuvo::ErrorBoxText(GetParam().input), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    ErrorBox, ErrorBoxText,
    testing::Values(TextRow {"HexMessage", "No Hex-Number", "No Hex-Number."},
                    TextRow {"IntegerMessage", "'abc' is not a valid integer value",
                             "'abc' is not a valid integer value."},
                    TextRow {"EmptyStaysEmpty", "", ""},
                    TextRow {"FullStopStays", "Done.", "Done."},
                    TextRow {"QuoteIs39", "'x'", "'x'"}, TextRow {"SlashIs47", "a/", "a/."},
                    TextRow {"DigitAbove46", "1", "1."}, TextRow {"MinusIs45", "a-", "a-"},
                    TextRow {"CommaIs44", "a,", "a,"},
                    TextRow {"ExclamationIs33", "Stop!", "Stop!"},
                    TextRow {"BlankIs32", "a ", "a "}, TextRow {"NulIsBelow", "a\0"sv, "a\0"sv},
                    TextRow {"HighByteIsAbove", "\xC3\xA4", "\xC3\xA4."}),
    RowName<TextRow>);

} // namespace
