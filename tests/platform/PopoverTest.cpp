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
    layout->addWidget(anchor);
    layout->addWidget(edit);
    window.move(400, 200);
    window.show();
    window.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto* content = new QWidget;
    content->setFixedSize(300, 54);
    QPointer<Popover> popover = new Popover(content);
    popover->ShowRelativeToRect(anchor->rect(), anchor);
    ASSERT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->size(), QSize(300, 54 + Popover::kArrowHeight));
    const QPoint anchorBottom =
        anchor->mapToGlobal(QPoint(anchor->rect().center().x(), anchor->height()));
    EXPECT_EQ(popover->y(), anchorBottom.y());
    EXPECT_EQ(popover->x() + popover->width() / 2, anchorBottom.x());

    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(edit->text(), "ab");
    EXPECT_TRUE(popover);

    QTest::mouseClick(popover, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(popover && popover->isVisible()) << "a click inside keeps it open";

    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popover.isNull(); }, 2000));
}
