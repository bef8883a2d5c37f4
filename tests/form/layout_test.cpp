#include "layout.h"

#include "untMain.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>
#include <vector>

namespace tuvo {

void PrintTo(const TBounds &b, std::ostream *os)
{
    *os << "(" << b.Left << "," << b.Top << " " << b.Width << "x" << b.Height << ")";
}

} // namespace tuvo

namespace {

using tuvo::TBounds;
using tuvo::TSize;

constexpr int kMinGap = 2;

std::vector<TSize> SizesOf(const std::vector<TBounds> &bounds)
{
    std::vector<TSize> sizes;
    for (const TBounds &b : bounds)
        sizes.push_back({b.Width, b.Height});
    return sizes;
}

// A row of three controls 10 apart, and one under the middle one, sharing its left edge.
//   [0]  [1]  [2]
//        [3]
struct RowFixture : testing::Test
{
    std::vector<TBounds> stored {
        {0, 0, 20, 10}, {30, 0, 20, 10}, {60, 0, 20, 10}, {30, 20, 20, 10}};
    std::vector<TSize> sizes = SizesOf(stored);

    tuvo::TLayout Fit() const { return tuvo::FitLayout(stored, sizes, 90, 40, kMinGap); }
};

TEST_F(RowFixture, ControlsThatFitKeepTheirBoundsAndTheClientItsSize)
{
    const tuvo::TLayout layout = Fit();
    EXPECT_EQ(layout.Controls, stored);
    EXPECT_EQ(layout.ClientWidth, 90);
    EXPECT_EQ(layout.ClientHeight, 40);
}

TEST_F(RowFixture, GrowthIntoTheGapMovesNothing)
{
    sizes[0].Width = 28; // gap 10 closes to 2, the smallest kept
    const tuvo::TLayout layout = Fit();
    EXPECT_EQ(layout.Controls[0], (TBounds {0, 0, 28, 10}));
    for (std::size_t i = 1; i < stored.size(); ++i)
        EXPECT_EQ(layout.Controls[i], stored[i]) << i;
}

TEST_F(RowFixture, GrowthBeyondTheGapMovesTheRestOfTheRowJustFarEnough)
{
    sizes[0].Width = 33;
    const tuvo::TLayout layout = Fit();
    EXPECT_EQ(layout.Controls[1], (TBounds {35, 0, 20, 10}));
    EXPECT_EQ(layout.Controls[2], (TBounds {65, 0, 20, 10}));
    // The control under the moved one keeps its left edge beside it.
    EXPECT_EQ(layout.Controls[3], (TBounds {35, 20, 20, 10}));
    EXPECT_EQ(layout.ClientWidth, 90); // its margin of 10 beyond the last control closes to 5
    EXPECT_EQ(layout.ClientHeight, 40);
}

TEST_F(RowFixture, AGrownColumnMovesWhatFollowsItsWidestControl)
{
    sizes[3].Width = 35; // under [2]'s row, but [2] starts where [3] now ends
    const tuvo::TLayout layout = Fit();
    EXPECT_EQ(layout.Controls[2], stored[2]);
    sizes[1].Width = 35;
    const tuvo::TLayout wider = Fit();
    EXPECT_EQ(wider.Controls[2], (TBounds {67, 0, 20, 10}));
}

TEST_F(RowFixture, GrowthDownwardsMovesTheControlBelow)
{
    sizes[1].Height = 25;
    const tuvo::TLayout layout = Fit();
    EXPECT_EQ(layout.Controls[3], (TBounds {30, 27, 20, 10}));
    EXPECT_EQ(layout.ClientHeight, 40);
    sizes[1].Height = 30;
    EXPECT_EQ(Fit().ClientHeight, 44); // the margin closed to 2
    EXPECT_EQ(layout.Controls[0], stored[0]);
    EXPECT_EQ(layout.Controls[2], stored[2]);
}

TEST_F(RowFixture, AControlSmallerThanStoredMovesNothingBack)
{
    sizes[0].Width = 5;
    const tuvo::TLayout layout = Fit();
    EXPECT_EQ(layout.Controls[0], (TBounds {0, 0, 5, 10}));
    EXPECT_EQ(layout.Controls[1], stored[1]);
    EXPECT_EQ(layout.ClientWidth, 90);
}

TEST(FitLayout, ControlsGrowingTowardsEachOtherDiagonallyDoNotOverlap)
{
    // [0] grows right and down into the corner where [1] stands.
    const std::vector<TBounds> stored {{0, 0, 10, 10}, {15, 15, 10, 10}};
    const std::vector<TSize> sizes {{20, 20}, {10, 10}};
    const tuvo::TLayout layout = tuvo::FitLayout(stored, sizes, 30, 30, kMinGap);
    const TBounds &a = layout.Controls[0];
    const TBounds &b = layout.Controls[1];
    EXPECT_TRUE(b.Left >= a.Left + a.Width || b.Top >= a.Top + a.Height);
    EXPECT_EQ(b.Top, 15); // moved along one axis only
    EXPECT_EQ(b.Left, 22);
}

TEST(FitLayout, OverlappingStoredNeighboursAreSetApart)
{
    const std::vector<TBounds> stored {{0, 0, 10, 25}, {0, 24, 10, 25}};
    const tuvo::TLayout layout = tuvo::FitLayout(stored, SizesOf(stored), 10, 49, kMinGap);
    EXPECT_EQ(layout.Controls[1], (TBounds {0, 25, 10, 25}));
    EXPECT_EQ(layout.ClientHeight, 50); // no margin to close
}

struct InsideRow
{
    std::string_view name;
    TBounds frame;
    TBounds placed;
};

class KeepInside : public testing::TestWithParam<InsideRow>
{ };

TEST_P(KeepInside, MovesTheFrameJustFarEnough)
{
    // An available area that does not start at the origin, as beside a panel.
    const TBounds area {0, 30, 1024, 738};
    EXPECT_EQ(tuvo::KeepInside(GetParam().frame, area), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, KeepInside,
    testing::Values(InsideRow {"FitsStays", {390, 215, 434, 180}, {390, 215, 434, 180}},
                    InsideRow {"TouchingTheEdgesStays", {0, 30, 1024, 738}, {0, 30, 1024, 738}},
                    InsideRow {"PastTheRight", {781, 450, 434, 180}, {590, 450, 434, 180}},
                    InsideRow {"PastTheBottom", {390, 700, 434, 180}, {390, 588, 434, 180}},
                    InsideRow {"PastBoth", {1000, 760, 434, 180}, {590, 588, 434, 180}},
                    InsideRow {"AboveTheArea", {390, 0, 434, 180}, {390, 30, 434, 180}},
                    InsideRow {"LeftOfTheArea", {-50, 215, 434, 180}, {0, 215, 434, 180}},
                    InsideRow {"WiderThanTheAreaKeepsItsLeftEdgeIn",
                               {390, 215, 1100, 180},
                               {0, 215, 1100, 180}},
                    InsideRow {"TallerThanTheAreaKeepsItsCaptionIn",
                               {390, 215, 434, 800},
                               {390, 30, 434, 800}}),
    RowName<InsideRow>);

// The stored form at its stored sizes: the two buttons overlap by a pixel there, and the lower
// one's row (A2, its label, the button) moves down by that pixel; nothing else moves.
TEST(FitLayout, TheStoredForm)
{
    const tuvo::TFormDef &form = tuvo::FormDefinition();
    std::vector<TBounds> stored;
    std::vector<const tuvo::TControlDef *> controls;
    for (const tuvo::TControlDef &c : form.Controls) {
        if (c.Visible) {
            stored.push_back({c.Left, c.Top, c.Width, c.Height});
            controls.push_back(&c);
        }
    }
    const tuvo::TLayout layout
        = tuvo::FitLayout(stored, SizesOf(stored), form.ClientWidth, form.ClientHeight, kMinGap);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        TBounds expected = stored[i];
        if (expected.Top == 40)
            expected.Top = 41;
        EXPECT_EQ(layout.Controls[i], expected) << controls[i]->Name;
    }
    EXPECT_EQ(layout.ClientWidth, 217);
    EXPECT_EQ(layout.ClientHeight, 73);
}

} // namespace
