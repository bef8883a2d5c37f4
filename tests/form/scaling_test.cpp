/*
 * Checks the arithmetic that takes a form from its stored sizes to those of a screen. Font heights
 * scale by pixels per inch and bounds by text height, each driven by its own table of ScaleRow
 * values, where `measure` is the screen's side of the ratio. ScaleFor joins the two steps: it
 * scales the font, has a callback measure it, and scales bounds by the answer. The tests stand in
 * for that callback, so no font or window is needed.
 */
#include "scaling.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>
#include <vector>

namespace {

// A definition drawn at 96 pixels per inch with characters 13 pixels high, as the form's is.
tuvo::TFormDef DrawnAt96(int fontHeight)
{
    tuvo::TFormDef form;
    form.Font.Height = fontHeight;
    form.PixelsPerInch = 96;
    form.TextHeight = 13;
    return form;
}

// The scaling rule: a form height or a stored bound, and the screen measure it is scaled to.
struct ScaleRow
{
    std::string_view name;
    int value;
    int measure;
    int scaled;
};

class ScaledFontHeight : public testing::TestWithParam<ScaleRow>
{ };

TEST_P(ScaledFontHeight, ScalesByPixelsPerInchOver96)
{
    EXPECT_EQ(tuvo::ScaledFontHeight(DrawnAt96(GetParam().value), GetParam().measure),
              GetParam().scaled);
}

// A row gives value * measure / 96, halves going away from zero: -11 * 144 / 96 is -16.5 and
// becomes -17, and -1 * 48 / 96 is -0.5 and becomes -1. A result outside int stays at the limit
// instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Scaling, ScaledFontHeight,
    testing::Values(ScaleRow {"At96Unchanged", -11, 96, -11},
                    ScaleRow {"At120RoundsAwayFromZero", -11, 120, -14}, // -13.75
                    ScaleRow {"At144HalfGoesAwayFromZero", -11, 144, -17}, // -16.5
                    ScaleRow {"At192Doubles", -11, 192, -22},
                    ScaleRow {"At288Triples", -11, 288, -33},
                    ScaleRow {"At108RoundsTowardZero", -11, 108, -12}, // -12.375
                    ScaleRow {"At72Shrinks", -11, 72, -8}, // -8.25
                    ScaleRow {"PositiveHalfGoesUp", 11, 144, 17},
                    ScaleRow {"SmallestHalf", -1, 48, -1}, ScaleRow {"ZeroStaysZero", 0, 192, 0},
                    ScaleRow {"NoPixelsIsZero", -11, 0, 0},
                    ScaleRow {"BeyondIntIsHeld", std::numeric_limits<int>::min(), 960,
                              std::numeric_limits<int>::min()}),
    RowName<ScaleRow>);

class ScaledToTextHeight : public testing::TestWithParam<ScaleRow>
{ };

TEST_P(ScaledToTextHeight, ScalesByTextHeightOver13)
{
    // Only the ratio of the two text heights matters to the call operator, so the font height is
    // left out.
    const tuvo::TFormScale scale {.TextHeight = GetParam().measure, .StoredTextHeight = 13};
    EXPECT_EQ(scale(GetParam().value), GetParam().scaled);
}

// A fraction of thirteenths is never exactly a half, so these rows test just below and above it:
// 6/13 gives 0, 7/13 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Scaling, ScaledToTextHeight,
    testing::Values(ScaleRow {"At13Unchanged", 217, 13, 217},
                    ScaleRow {"TextHeightItself", 13, 16, 16},
                    ScaleRow {"WidthRoundsDown", 217, 16, 267}, // 267.08
                    ScaleRow {"HeightRoundsUp", 73, 16, 90}, // 89.85
                    ScaleRow {"Doubles", 21, 26, 42}, ScaleRow {"BelowHalfIsZero", 6, 1, 0}, // 0.46
                    ScaleRow {"AboveHalfIsOne", 7, 1, 1}, // 0.54
                    ScaleRow {"NegativeAboveHalf", -7, 1, -1},
                    ScaleRow {"NegativeBelowHalf", -6, 1, 0}, ScaleRow {"ZeroStays", 0, 26, 0},
                    ScaleRow {"BeyondIntIsHeld", std::numeric_limits<int>::max(), 26,
                              std::numeric_limits<int>::max()}),
    RowName<ScaleRow>);

// ScaleFor: the font height it asks the window system to measure, and what it makes of the
// answer.
struct Measured
{
    // Font heights in the order they were asked for; empty means that nothing was measured.
    std::vector<int> asked;
    tuvo::TFormScale scale;
};

Measured ScaleAt(const tuvo::TFormDef &form, int pixelsPerInch, int textHeight)
{
    Measured measured;
    // The callback writes to locals by reference, so it may run only while ScaleFor does.
    measured.scale = tuvo::ScaleFor(form, pixelsPerInch, [&](int fontHeight) {
        measured.asked.push_back(fontHeight);
        return textHeight;
    });
    return measured;
}

TEST(ScaleFor, AtTheDefinitionsPixelsPerInchMeasuresNothingAndChangesNothing)
{
    // The answer 99 would give itself away if used: 217 would become 1653 instead of staying 217.
    const Measured measured = ScaleAt(DrawnAt96(-11), 96, 99);
    EXPECT_TRUE(measured.asked.empty());
    EXPECT_EQ(measured.scale.FontHeight, -11);
    EXPECT_EQ(measured.scale(217), 217);
    EXPECT_EQ(measured.scale(-5), -5);
}

TEST(ScaleFor, UnknownPixelsPerInchChangesNothing)
{
    // ScaledFontHeight alone turns 0 pixels per inch into height 0; ScaleFor has to keep the
    // stored height instead.
    for (const int ppi : {0, -96}) {
        const Measured measured = ScaleAt(DrawnAt96(-11), ppi, 99);
        EXPECT_TRUE(measured.asked.empty()) << ppi;
        EXPECT_EQ(measured.scale.FontHeight, -11) << ppi;
        EXPECT_EQ(measured.scale(73), 73) << ppi;
    }
}

TEST(ScaleFor, ElsewhereMeasuresTheScaledFontAndScalesBoundsByItsTextHeight)
{
    // -11 * 144 / 96 is -16.5, so -17 is measured; the answer 20 then scales 217 to 217 * 20 / 13.
    const Measured measured = ScaleAt(DrawnAt96(-11), 144, 20);
    EXPECT_EQ(measured.asked, std::vector<int> {-17});
    EXPECT_EQ(measured.scale.FontHeight, -17);
    EXPECT_EQ(measured.scale.TextHeight, 20);
    EXPECT_EQ(measured.scale(217), 334); // 333.85
    EXPECT_EQ(measured.scale(13), 20);
}

// The definition's own pixels per inch and text height are the measure, not 96 and 13.
TEST(ScaleFor, MeasuresAgainstTheDefinitionsOwnScreen)
{
    tuvo::TFormDef form = DrawnAt96(-10);
    form.PixelsPerInch = 120;
    form.TextHeight = 10;
    EXPECT_TRUE(ScaleAt(form, 120, 99).asked.empty());
    // -10 * 240 / 120 is -20 and 100 * 21 / 10 is 210; measured against 96 and 13 they would be
    // -25 and 162.
    const Measured measured = ScaleAt(form, 240, 21);
    EXPECT_EQ(measured.asked, std::vector<int> {-20});
    EXPECT_EQ(measured.scale(100), 210);
}

} // namespace
