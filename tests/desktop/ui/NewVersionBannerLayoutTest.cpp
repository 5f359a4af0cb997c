#include "desktop/ui/NewVersionBannerLayout.h"

#include <QRectF>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using Vellumory::Desktop::UI::NewVersionBannerLayout;

namespace {

// A message 220 points long on one line, in lines 14 points high, that wraps anywhere.
double MeasureMessage(double width)
{
    return std::ceil(220 / width) * 14;
}

struct BannerCase
{
    double width;
    double height;
    QRectF label;
    // "Visit download page", "Never check for updates", "Remind me later".
    std::array<QRectF, 3> buttons;
};

void PrintTo(const BannerCase& banner, std::ostream* out)
{
    *out << "Width" << int(banner.width);
}

class NewVersionBannerLayoutTest : public ::testing::TestWithParam<BannerCase>
{};

} // namespace

// Wide, the buttons stand in a row on the right and the message wraps beside them on up to two
// lines; narrower, the message goes on top and the buttons below it, as many to a row as fit.
// Nothing leaves the banner and nothing overlaps.
TEST_P(NewVersionBannerLayoutTest, FitsEveryChildWholeAndApart)
{
    const BannerCase& expected = GetParam();
    const std::optional<NewVersionBannerLayout::Frames> frames =
        NewVersionBannerLayout::Layout(expected.width, MeasureMessage);
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->Height, expected.height);
    EXPECT_EQ(frames->Label, expected.label);
    EXPECT_EQ(frames->Buttons, expected.buttons);

    const QRectF banner(0, 0, expected.width, frames->Height);
    std::vector<QRectF> children(frames->Buttons.begin(), frames->Buttons.end());
    children.push_back(frames->Label);
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_TRUE(banner.contains(children[i])) << i;
        for (std::size_t j = i + 1; j < children.size(); ++j)
            EXPECT_FALSE(children[i].intersects(children[j])) << i << " and " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, NewVersionBannerLayoutTest,
    ::testing::Values(
        // One line beside the buttons: the banner keeps its least height.
        BannerCase{900,
                   38,
                   {12, 12, 392, 14},
                   {{{738, 8, 150, 22}, {550, 8, 180, 22}, {412, 8, 130, 22}}}},
        // Two lines beside them.
        BannerCase{620,
                   48,
                   {12, 10, 112, 28},
                   {{{458, 13, 150, 22}, {270, 13, 180, 22}, {132, 13, 130, 22}}}},
        // Five lines it would take there: the buttons go below the message, all in one row.
        BannerCase{560,
                   64,
                   {12, 40, 536, 14},
                   {{{398, 10, 150, 22}, {210, 10, 180, 22}, {72, 10, 130, 22}}}},
        BannerCase{480,
                   94,
                   {12, 70, 456, 14},
                   {{{318, 40, 150, 22}, {130, 40, 180, 22}, {338, 10, 130, 22}}}},
        // The narrowest window: one button a row.
        BannerCase{320,
                   124,
                   {12, 100, 296, 14},
                   {{{158, 70, 150, 22}, {128, 40, 180, 22}, {178, 10, 130, 22}}}}),
    ::testing::PrintToStringParamName());

TEST(NewVersionBannerLayout, NoWidthForTheMessageLaysOutNothing)
{
    EXPECT_FALSE(NewVersionBannerLayout::Layout(24, MeasureMessage));
    EXPECT_FALSE(NewVersionBannerLayout::Layout(0, MeasureMessage));
    EXPECT_TRUE(NewVersionBannerLayout::Layout(25, MeasureMessage));
}
