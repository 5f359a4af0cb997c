#include "platform/ContrastChoice.h"

#include "platform/TitleBarBackdrop.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using Vellumory::Platform::ContrastChoice;
using Vellumory::Platform::TitleBarBackdrop;

namespace {

TEST(ContrastChoice, RatioFollowsRelativeLuminance)
{
    EXPECT_DOUBLE_EQ(ContrastChoice::Ratio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(ContrastChoice::Ratio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastChoice::Ratio(QColor(0x33, 0x66, 0x99), QColor(0x33, 0x66, 0x99)),
                     1.0);
    // Values any WCAG contrast checker gives.
    EXPECT_NEAR(ContrastChoice::Ratio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(ContrastChoice::Ratio(QColor(0x1E, 0x0A, 0x50), Qt::black), 1.21, 0.01);
    // Alpha is not looked at.
    EXPECT_DOUBLE_EQ(ContrastChoice::Ratio(QColor(255, 255, 255, 10), Qt::black), 21.0);
}

TEST(ContrastChoice, ReadableOnPicksTheSideWithTheBetterWorstCase)
{
    const struct
    {
        std::vector<QColor> backdrop;
        QColor expected;
    } cases[] = {
        {{QColor(0x1E, 0x0A, 0x50)}, Qt::white},
        {{QColor(0xFA, 0xFA, 0xFA)}, Qt::black},
        {{QColor(0x38, 0xBD, 0xF8), QColor(0x93, 0xC5, 0xFD)}, Qt::black},
        // Mostly dark, with one light stretch: the light stretch decides.
        {{QColor(0x11, 0x18, 0x27), QColor(0x6D, 0x28, 0xD9), QColor(0xF0, 0xF0, 0xF0)}, Qt::black},
        {{}, Qt::black},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContrastChoice::ReadableOn(c.backdrop), c.expected) << c.backdrop.size();
}

TEST(ContrastChoice, EveryGreyReachesAtLeastFourPointFiveWithOneOfTheTwo)
{
    for (int level = 0; level < 256; ++level) {
        const QColor grey(level, level, level);
        const QColor chosen = ContrastChoice::ReadableOn(std::vector<QColor>{grey});
        EXPECT_GE(ContrastChoice::Ratio(chosen, grey), 4.5) << level;
    }
}

TEST(ContrastChoice, ReadableOnAllAnswersOneColourOnlyWhereItReadsEverywhere)
{
    const QColor candy(0xEC, 0x48, 0x99);
    const QColor purple(0xA8, 0x55, 0xF7);
    const QColor cherryEnd(0x9C, 0x27, 0xB0);
    const struct
    {
        std::vector<std::vector<QColor>> backdrops;
        std::optional<QColor> expected;
    } cases[] = {
        {{{Qt::white}, {QColor(0xEE, 0xEE, 0xEE)}}, QColor(Qt::black)},
        {{{QColor(0x1E, 0x0A, 0x50)}, {QColor(0x58, 0x1C, 0x87)}}, QColor(Qt::white)},
        // Pink to purple: black reads on both ends, white on neither.
        {{{candy}, {candy, purple}, {purple}}, QColor(Qt::black)},
        // Black reads on the pink end only, white on the purple end only.
        {{{QColor(0xE9, 0x1E, 0x63)}, {cherryEnd}}, std::nullopt},
        // A mid grey reads about 4.6:1 with either; both pass, the better worst case wins.
        {{{QColor(0x76, 0x76, 0x76)}}, QColor(Qt::black)},
        {{}, QColor(Qt::black)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContrastChoice::ReadableOnAll(c.backdrops), c.expected) << c.backdrops.size();
}

TEST(ContrastChoice, StrengthOnDimsOnlyAsFarAsTheForegroundStaysReadable)
{
    const struct
    {
        QColor foreground;
        std::vector<QColor> backdrop;
        float preferred;
        float least;
        float most;
    } cases[] = {
        // Plenty of contrast: the preferred strength stands.
        {Qt::white, {QColor(0x2E, 0x34, 0x40)}, 0.55f, 0.55f, 0.55f},
        {Qt::black, {Qt::white}, 0.55f, 0.55f, 0.55f},
        // Black on purple reads 5.4:1 at full strength, far less at half: it is strengthened.
        {Qt::black, {QColor(0xEC, 0x48, 0x99), QColor(0xA8, 0x55, 0xF7)}, 0.55f, 0.8f, 0.99f},
        // Never enough: full strength.
        {Qt::white, {QColor(0xA8, 0x55, 0xF7)}, 0.55f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        const float alpha = ContrastChoice::StrengthOn(c.foreground, c.backdrop, c.preferred);
        EXPECT_GE(alpha, c.least) << c.backdrop.front().name().toStdString();
        EXPECT_LE(alpha, c.most) << c.backdrop.front().name().toStdString();
        for (const QColor& color : c.backdrop) {
            if (alpha < 1) {
                EXPECT_GE(
                    ContrastChoice::Ratio(ContrastChoice::Over(c.foreground, alpha, color), color),
                    ContrastChoice::Readable);
            }
        }
    }
}

TEST(TitleBarBackdrop, SamplesTheGradientUnderAStretch)
{
    const TitleBarBackdrop gradient(QColor(0, 0, 0), QColor(200, 100, 0));
    EXPECT_EQ(gradient.At(0), QColor(0, 0, 0));
    EXPECT_EQ(gradient.At(1), QColor(200, 100, 0));
    EXPECT_EQ(gradient.At(0.5), QColor(100, 50, 0));
    EXPECT_EQ(gradient.At(-1), QColor(0, 0, 0));

    const std::vector<QColor> under = gradient.Under(100, 300, 400);
    ASSERT_GE(under.size(), 3u);
    EXPECT_EQ(under.front(), gradient.At(0.25));
    EXPECT_EQ(under.back(), gradient.At(0.75));
    // Beyond the bar counts as its edge.
    EXPECT_EQ(gradient.Under(350, 500, 400).back(), gradient.At(1));

    const TitleBarBackdrop solid(QColor(20, 30, 40, 100));
    EXPECT_EQ(solid.Under(0, 50, 100), std::vector<QColor>(26, QColor(20, 30, 40)));
    EXPECT_EQ(solid.ForegroundUnder(0, 50, 100), QColor(Qt::white));
}

TEST(TitleBarBackdrop, EachStretchOfAGradientGetsItsOwnForeground)
{
    // Dark on the left, light on the right.
    const TitleBarBackdrop gradient(QColor(0x1E, 0x0A, 0x50), QColor(0xFA, 0xFA, 0xFA));
    EXPECT_EQ(gradient.ForegroundUnder(0, 60, 700), QColor(Qt::white));
    EXPECT_EQ(gradient.ForegroundUnder(640, 700, 700), QColor(Qt::black));
}

TEST(TitleBarBackdrop, OneForegroundServesEveryStretchWhereItReadsOverEachOfThem)
{
    // From a mid grey, where black reads a little better but white well enough, to a dark one.
    const TitleBarBackdrop greys(QColor(0x76, 0x76, 0x76), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(greys.ForegroundUnder(0, 2, 700), QColor(Qt::black));
    EXPECT_EQ(greys.OneForegroundUnder({{0, 2}, {300, 400}, {670, 700}}, 700), QColor(Qt::white));
    // Amethyst: white fails on its light violet start, black on its indigo end.
    const TitleBarBackdrop amethyst(QColor(0x8B, 0x5C, 0xF6), QColor(0x43, 0x38, 0xCA));
    EXPECT_EQ(amethyst.OneForegroundUnder({{0, 66}, {670, 700}}, 700), std::nullopt);
    EXPECT_EQ(amethyst.OneForegroundUnder({{670, 700}}, 700), QColor(Qt::white));
}

} // namespace
