/*
 * Checks that an Autoresizer places each child from a frame whose y counts upward from the
 * container's bottom, and moves or stretches it by its mask when the container resizes. The static
 * Resize shares one axis's change among the flexible parts of that axis.
 */
#include "platform/Autoresizer.h"

#include <QWidget>
#include <gtest/gtest.h>

using Vellumory::Platform::Autoresizer;

TEST(Autoresizer, ChildrenFollowTheContainerByTheirMasks)
{
    QWidget container;
    container.resize(700, 528);
    container.show();
    Autoresizer layout(&container);
    QWidget scroll(&container), strip(&container), banner(&container);

    // Frames count y upward from the bottom: in a height of 528, a frame at y 38 with height 462
    // lands at top 528 − 38 − 462 = 28.
    layout.SetFrame(&scroll, QRectF(0, 38, 700, 462));
    layout.SetMask(&scroll, Autoresizer::WidthSizable | Autoresizer::HeightSizable);
    layout.SetFrame(&strip, QRectF(0, 500, 700, 28));
    layout.SetMask(&strip, Autoresizer::WidthSizable | Autoresizer::MinYMargin);
    layout.SetFrame(&banner, QRectF(0, 0, 700, 38));
    layout.SetMask(&banner, Autoresizer::WidthSizable);

    EXPECT_EQ(scroll.geometry(), QRect(0, 28, 700, 462));
    EXPECT_EQ(strip.geometry(), QRect(0, 0, 700, 28));
    EXPECT_EQ(banner.geometry(), QRect(0, 490, 700, 38));

    // The strip's flexible bottom margin takes all 100 of the new height, so its frame y goes from
    // 500 to 600 and its top stays at 628 − 600 − 28 = 0.
    container.resize(900, 628);
    // The strip stays on top, the banner keeps its height at the bottom, the scroll view takes
    // what lies between.
    EXPECT_EQ(strip.geometry(), QRect(0, 0, 900, 28));
    EXPECT_EQ(banner.geometry(), QRect(0, 590, 900, 38));
    EXPECT_EQ(scroll.geometry(), QRect(0, 28, 900, 562));
    EXPECT_EQ(layout.Frame(&scroll), QRectF(0, 38, 900, 562));
}

TEST(Autoresizer, ChangeIsSharedEvenlyAmongFlexibleParts)
{
    double origin = 10, length = 100;
    // With all three parts flexible, the 60 of growth (200 to 260) splits into 20 each: one share
    // moves the origin, one is added to the length.
    Autoresizer::Resize(origin, length, 200, 260, true, true, true);
    EXPECT_EQ(origin, 30);
    EXPECT_EQ(length, 120);
    origin = 10, length = 100;
    Autoresizer::Resize(origin, length, 200, 260, false, false, false);
    EXPECT_EQ(origin, 10);
    EXPECT_EQ(length, 100);
}
