#include "desktop/ui/ScrollLines.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using Vellumory::Desktop::UI::ScrollLines;

namespace {

constexpr qreal kMargin = 4;
constexpr qreal kPitch = 20;

TEST(ScrollLinesTest, OffsetCountsTheMarginAndAPitchPerLineAbove)
{
    EXPECT_EQ(ScrollLines::OffsetOf(0, kMargin, kPitch), 0);
    EXPECT_EQ(ScrollLines::OffsetOf(1, kMargin, kPitch), 24);
    EXPECT_EQ(ScrollLines::OffsetOf(40, kMargin, kPitch), 804);
}

TEST(ScrollLinesTest, OffsetGoesToTheNearestLine)
{
    const struct
    {
        qreal offset;
        int lastLine;
        int line;
    } cases[] = {
        {0, 100, 0},      {11.9, 100, 0},   {12, 100, 1},
        {24, 100, 1},     {804, 100, 40},   {813.9, 100, 40},
        {814.1, 100, 41}, {1e30, 100, 100}, {std::numeric_limits<qreal>::infinity(), 100, 100},
        {804, 0, 0},      {-50, 100, 0},    {std::nan(""), 100, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollLines::LineNearest(c.offset, kMargin, kPitch, c.lastLine), c.line)
            << c.offset;
        // Interior lines must map back to themselves from their own offset.
        if (c.line > 0 && c.line < c.lastLine) {
            const qreal back = ScrollLines::OffsetOf(c.line, kMargin, kPitch);
            EXPECT_EQ(ScrollLines::LineNearest(back, kMargin, kPitch, c.lastLine), c.line);
        }
    }
}

} // namespace
