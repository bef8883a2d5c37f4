/*
 * Checks the wrapper that runs a handler, turns whatever it throws into one message and passes
 * that to a report callback. The tests go through Reported, which gives back the message or
 * nullopt, except for the nesting test, which needs to start a second call from inside the first.
 * The last test wraps a real form, so that a conversion error travels from a field's text through
 * the calculation to the report.
 */
#include "callhandler.h"

#include "conversion.h"
#include "untMain.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

// CallHandler: what the window layer wraps every handler call in.

std::optional<std::string> Reported(auto handler)
{
    std::optional<std::string> reported;
    // The report runs before CallHandler returns, so the callback can fill the local by reference
    // and the result is ready on the next line.
    tuvo::CallHandler(handler, [&](const std::string &text) {
        EXPECT_FALSE(reported.has_value()) << "reported twice";
        reported = text;
    });
    return reported;
}

TEST(CallHandler, ReportsNothingWhenTheHandlerReturns)
{
    bool ran = false;
    EXPECT_EQ(Reported([&] { ran = true; }), std::nullopt);
    EXPECT_TRUE(ran);
}

TEST(CallHandler, ReportsAConversionErrorAsTheBoxShowsIt)
{
    EXPECT_EQ(Reported([] { tuvo::HexToNumber("G"); }), "No Hex-Number.");
    EXPECT_EQ(Reported([] { tuvo::TextToNumber("abc"); }), "'abc' is not a valid integer value.");
}

TEST(CallHandler, KeepsTheWholeMessagePastANul)
{
    // Written as two literals because a digit straight after \0 would be read as part of the octal
    // escape. The sv suffix keeps the length, so the text does not end at the NUL.
    constexpr auto text = "1\0"
                          "2"sv;
    EXPECT_EQ(Reported([&] { tuvo::TextToNumber(text); }),
              std::string("'1\0"
                          "2' is not a valid integer value."sv));
}

// Nothing leaves it, whatever the handler throws: the compiler holds it to that.
static_assert(noexcept(tuvo::CallHandler([] { throw 1; }, [](const std::string &) {})));

TEST(CallHandler, ReportsOtherExceptionsInsteadOfLettingThemOut)
{
    // The exception's own text gets its closing full stop on the way. An int carries no message,
    // so a fixed one is reported.
    EXPECT_EQ(Reported([] { throw std::runtime_error("broken"); }), "broken.");
    EXPECT_EQ(Reported([] { throw 42; }), "Unknown error.");
}

// One handler at a time: a call made while another handler or its report runs is dropped.
struct NestedRow
{
    std::string_view name;
    bool fromReport; // the second call comes while the first one's error is reported
    bool secondFails;
};

class CallHandlerNesting : public testing::TestWithParam<NestedRow>
{ };

TEST_P(CallHandlerNesting, DropsASecondCallWhileTheFirstRuns)
{
    const NestedRow &row = GetParam();
    std::vector<std::string> log;
    // Leaves an entry when it runs and another when it reports, so a dropped call can be told by
    // the absence of both.
    const auto second = [&] {
        tuvo::CallHandler(
            [&] {
                log.emplace_back("second ran");
                if (row.secondFails)
                    tuvo::TextToNumber("y");
            },
            [&](const std::string &text) { log.push_back("second reported " + text); });
    };
    tuvo::CallHandler(
        [&] {
            log.emplace_back("first ran");
            if (!row.fromReport)
                second();
            // Always throws, so the first call reports in each row and the rows with fromReport
            // get to make their nested call.
            tuvo::TextToNumber("x");
        },
        [&](const std::string &text) {
            log.push_back("first reported " + text);
            if (row.fromReport)
                second();
        });
    // The same log is expected for all four rows: no trace of the second call, and the first one's
    // error reported once, whatever was attempted in between.
    EXPECT_EQ(log,
              (std::vector<std::string> {"first ran",
                                         "first reported 'x' is not a valid integer value."}));

    // Once the first has returned, the next call runs, and so does its report.
    log.clear();
    // Exactly one run is expected here, so the dropped call must not have been kept for later
    // either.
    second();
    std::vector<std::string> expected {"second ran"};
    if (row.secondFails)
        expected.emplace_back("second reported 'y' is not a valid integer value.");
    EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(Nesting, CallHandlerNesting,
                         testing::Values(NestedRow {"FromTheHandler", false, false},
                                         NestedRow {"FromTheHandlerFailing", false, true},
                                         NestedRow {"FromTheReport", true, false},
                                         NestedRow {"FromTheReportFailing", true, true}),
                         RowName<NestedRow>);

// The one-at-a-time state has to be released on this path too, or the next handler would be
// dropped and ran would stay false.
TEST(CallHandler, RunsAgainAfterAHandlerThatThrewSomethingElse)
{
    EXPECT_TRUE(Reported([] { throw 7; }).has_value());
    bool ran = false;
    EXPECT_EQ(Reported([&] { ran = true; }), std::nullopt);
    EXPECT_TRUE(ran);
}

// A failing calculation reaches the report, and no field was written.
class OneEdit final : public tuvo::IEdit
{
public:
    explicit OneEdit(std::string text)
        : text_(std::move(text))
    { }
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override
    {
        text_ = text;
        // Counts a write even when the text stays the same, which comparing texts would miss.
        ++writes;
    }
    void SetMaxLength(int) override { }
    int writes = 0;

private:
    std::string text_;
};

class Unchecked final : public tuvo::ICheckBox
{
public:
    bool Checked() const override { return false; }
};

TEST(CallHandler, ReportsAFailedCalculationOfTheForm)
{
    OneEdit a1("248");
    OneEdit a2("abc");
    OneEdit value("601");
    Unchecked hex;
    tuvo::TfrmMain form(a1, a2, value, hex);

    EXPECT_EQ(Reported([&] { form.btnCalcTUVOClick(&form); }),
              "'abc' is not a valid integer value.");
    EXPECT_EQ(a1.writes + a2.writes + value.writes, 0);
    // The byte calculation reads only the value field, so the bad text in A2 does not stop it and
    // is replaced: 601 gives 249 and 97.
    EXPECT_EQ(Reported([&] { form.btnCalcBytesClick(&form); }), std::nullopt);
    EXPECT_EQ(a1.Text(), "249");
    EXPECT_EQ(a2.Text(), "97");
}

} // namespace
