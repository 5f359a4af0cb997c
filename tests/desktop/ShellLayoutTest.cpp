/*
 * Checks the pure geometry of the shell: where a new window is placed, how a saved caret is
 * clamped, and how the content area and banner are split.
 */
#include "desktop/ShellLayout.h"

#include <gtest/gtest.h>

using Vellumory::Desktop::ShellLayout;

TEST(ShellLayout, NewWindowIsCentredOnTheScreenOrOnA1280By800One)
{
    // With no screen size, 1280×800 is used, so the 700×500 rect sits at ((1280−700)/2,
    // (800−500)/2) = (290, 150); on 1440×900 it sits at (370, 200).
    EXPECT_EQ(ShellLayout::InitialContentRect(std::nullopt), QRectF(290, 150, 700, 500));
    EXPECT_EQ(ShellLayout::InitialContentRect(QSizeF(1440, 900)), QRectF(370, 200, 700, 500));
}

TEST(ShellLayout, CaretRestoreKeepsTheCaretInsideTheText)
{
    struct Case
    {
        qint64 length;
        bool firstRun;
        qint32 saved;
        qint32 expected;
    };
    // On a first run the result is always the length. Otherwise the saved value is clamped to
    // 0…length, so 11 in 10 gives 10 and −3 gives 0.
    const Case cases[] = {
        {303, true, 12, 303}, // first run: the end of the welcome text, whatever is saved
        {10, false, 4, 4},
        {10, false, 10, 10},
        {10, false, 11, 10},
        {10, false, -3, 0},
        {0, false, 5, 0},
        // "a😀b": the emoji is two UTF-16 code units, so the end of the text is 4
        {4, false, 3, 3},
        {4, false, 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellLayout::CaretRestorePosition(c.length, c.firstRun, c.saved), c.expected)
            << c.length << " " << c.firstRun << " " << c.saved;
}

TEST(ShellLayout, ContentAreaLiesBelowTheTitleBarStrip)
{
    // Taking the 28-point strip off the 528-point height leaves 700×500 at the origin.
    EXPECT_EQ(ShellLayout::ContentAreaFrame(QSizeF(700, 528), 28.f), QRectF(0, 0, 700, 500));
}

TEST(ShellLayout, BannerTakesTheBottomAndTheScrollViewTheRest)
{
    const QRectF area(0, 0, 700, 500);
    // The banner gets the given height at y 0, and the scroll view takes the rest: 500 − 38 = 462,
    // or 500 − 52 = 448.
    auto frames = ShellLayout::BannerLayout(area, ShellLayout::kBannerHeight);
    EXPECT_EQ(frames.banner, QRectF(0, 0, 700, 38));
    EXPECT_EQ(frames.scrollView, QRectF(0, 38, 700, 462));

    frames = ShellLayout::BannerLayout(area, 52);
    EXPECT_EQ(frames.banner, QRectF(0, 0, 700, 52));
    EXPECT_EQ(frames.scrollView, QRectF(0, 52, 700, 448));
}
