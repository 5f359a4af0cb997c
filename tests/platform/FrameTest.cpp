#include "platform/Frame.h"

#include <gtest/gtest.h>

using Vellumory::Platform::Frame;

TEST(Frame, BottomLeftFramesTurnIntoWidgetCoordinatesAndBack)
{
    // The banner along the bottom of a 500 high area sits at y 462 in widget coordinates.
    EXPECT_EQ(Frame::ToTopLeft(QRectF(0, 0, 700, 38), 500), QRectF(0, 462, 700, 38));
    EXPECT_EQ(Frame::ToTopLeft(QRectF(0, 38, 700, 462), 500), QRectF(0, 0, 700, 462));
    const QRectF frame(12, 7, 150, 24);
    EXPECT_EQ(Frame::ToBottomLeft(Frame::ToTopLeft(frame, 38), 38), frame);
}
