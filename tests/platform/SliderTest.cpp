/*
 * Checks that Slider keeps values set in code exactly and clamps them to its range. It also checks
 * that Moved fires only for key presses, and that key steps use the slider's increment.
 */
#include "platform/Slider.h"

#include <QTest>
#include <gtest/gtest.h>

using Vellumory::Platform::Slider;

TEST(Slider, KeepsTheValueItIsGivenAndReportsOnlyTheUsersMoves)
{
    Slider slider(5, 100, 1);
    int moves = 0;
    QObject::connect(&slider, &Slider::Moved, [&] { ++moves; });

    // double(0.85f) * 100 is not a whole number, so the exact match shows that the value is kept
    // as given and not rounded to a step.
    slider.SetDoubleValue(double(0.85f) * 100);
    EXPECT_EQ(slider.DoubleValue(), double(0.85f) * 100);
    slider.SetDoubleValue(1000);
    // 1000 is above the maximum of 100, so the value is clamped to 100.
    EXPECT_EQ(slider.DoubleValue(), 100);
    EXPECT_EQ(moves, 0);

    // An arrow key moves by the key increment; Home and End reach the ends exactly.
    slider.SetDoubleValue(50);
    QTest::keyClick(&slider, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(slider.DoubleValue(), 49);
    QTest::keyClick(&slider, Qt::Key_Home);
    EXPECT_EQ(slider.DoubleValue(), 5);
    QTest::keyClick(&slider, Qt::Key_End);
    EXPECT_EQ(slider.DoubleValue(), 100);
    // Three key presses give three moves. The SetDoubleValue calls gave none.
    EXPECT_EQ(moves, 3);
}

TEST(Slider, AFineRangeStepsByItsIncrement)
{
    Slider slider(1.0, 1.2, 0.01);
    slider.SetDoubleValue(1.0);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&slider, Qt::Key_Right);
    // Ten steps of 0.01 from 1.0 reach 1.1 within floating error, close enough that converting to
    // float matches 1.1f.
    EXPECT_NEAR(slider.DoubleValue(), 1.1, 1e-9);
    EXPECT_EQ(float(slider.DoubleValue()), 1.1f);
}
