#include "platform/AfterFirstPaint.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

using Vellumory::Platform::AfterFirstPaint;
using namespace std::chrono_literals;

// The step runs once, after the first paint has ended, long before the time limit.
TEST(AfterFirstPaintTest, RunsOnceJustAfterTheFirstPaint)
{
    QWidget widget;
    int runs = 0;
    bool paintedBefore = false;
    AfterFirstPaint::Run(widget, 60s, [&] {
        ++runs;
        paintedBefore = widget.testAttribute(Qt::WA_WState_Visible);
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    widget.show();
    widget.repaint();
    EXPECT_EQ(runs, 0) << "the step ran inside the paint";
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
    widget.repaint();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(paintedBefore);
}

// A widget never drawn gets the step at the time limit; a widget that goes first takes the step
// along.
TEST(AfterFirstPaintTest, RunsAtTheLimitWithoutAPaintAndGoesWithTheWidget)
{
    QWidget hidden;
    int runs = 0;
    QElapsedTimer clock;
    clock.start();
    AfterFirstPaint::Run(hidden, 100ms, [&runs] { ++runs; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
    // The limit is a coarse timer's, which may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 95);

    auto gone = std::make_unique<QWidget>();
    AfterFirstPaint::Run(*gone, 50ms, [&runs] { ++runs; });
    gone.reset();
    QTest::qWait(150);
    EXPECT_EQ(runs, 1);
}
