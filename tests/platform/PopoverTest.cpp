/*
 * Checks the popover in a live window: where it appears, that it leaves the keyboard focus alone,
 * and that an outside click closes it. A second test walks FrameFor through a table of tips,
 * windows and screens.
 */
#include "platform/Popover.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using Vellumory::Platform::Popover;

TEST(PopoverTest, ShowsBelowTheAnchorWithoutTakingTheFocusAndClosesOnAClickElsewhere)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* anchor = new QWidget(&window);
    anchor->setFixedSize(32, 28);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(anchor, 0, Qt::AlignHCenter);
    layout->addWidget(edit);
    window.setGeometry(50, 100, 700, 120);
    window.show();
    window.activateWindow();
    edit->setFocus();
    // The line edit must hold the focus before the popover opens, so that the typing below shows
    // the popover did not take it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto* content = new QWidget;
    content->setFixedSize(300, 54);
    QPointer<Popover> popover = new Popover(content);
    popover->ShowRelativeToRect(anchor->rect(), anchor);
    ASSERT_TRUE(popover->isVisible());
    // The popover is as tall as its content plus the arrow, here 54 + kArrowHeight, and as wide as
    // the content.
    EXPECT_EQ(popover->size(), QSize(300, 54 + Popover::kArrowHeight));
    const QPoint anchorBottom =
        anchor->mapToGlobal(QPoint(anchor->rect().center().x(), anchor->height()));
    EXPECT_EQ(popover->y(), anchorBottom.y());
    // Its horizontal centre sits on the anchor's centre, and its top sits on the anchor's bottom
    // edge.
    EXPECT_EQ(popover->x() + popover->width() / 2, anchorBottom.x());

    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(edit->text(), "ab");
    // The QPointer turns null if the popover is deleted, so this shows that typing elsewhere did
    // not close it.
    EXPECT_TRUE(popover);

    QTest::mouseClick(popover, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(popover && popover->isVisible()) << "a click inside keeps it open";

    QTest::mouseClick(edit, Qt::LeftButton);
    // A click outside ends in the popover being deleted, which nulls the QPointer. The deletion
    // can follow later events, so the test waits up to two seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return popover.isNull(); }, 2000));
}

TEST(PopoverTest, StaysInsideItsWindowAndOnTheScreen)
{
    const QSize size(300, 62);
    const QRect screen(0, 0, 1280, 800);
    const struct
    {
        const char* name;
        QPoint tip;
        QRect window;
        int left;
    } cases[] = {
        {"centred where there is room", {640, 150}, {290, 126, 700, 524}, 490},
        // A bell at the window's right end.
        {"kept from the window's right edge",
         {966, 150},
         {290, 126, 700, 524},
         290 + 700 - 4 - 300},
        {"kept from its left edge", {300, 150}, {290, 126, 700, 524}, 294},
        // The window reaches past the screen's right edge: the screen wins.
        {"on the screen first", {1270, 150}, {900, 100, 700, 400}, 1280 - 4 - 300},
        // A window narrower than the popover: its left edge, as far as the screen allows.
        {"a narrow window", {160, 150}, {100, 100, 200, 300}, 104},
        {"no screen known", {50, 10}, {0, 0, 400, 300}, 4},
    };
    for (const auto& c : cases) {
        // Only the last case passes an empty screen rect, so there the window alone bounds the
        // frame.
        const QRect screenOf = std::string(c.name) == "no screen known" ? QRect() : screen;
        // The top is always the tip's y, and only the left edge moves. The expected lefts keep 4
        // pixels from an edge; for the window's right edge that is 290 + 700 - 4 - 300 = 686.
        EXPECT_EQ(Popover::FrameFor(c.tip, size, c.window, screenOf),
                  QRect(QPoint(c.left, c.tip.y()), size))
            << c.name;
    }
}
