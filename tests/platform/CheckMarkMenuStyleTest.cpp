/*
 * Pops up a real menu with two checkable items, once plainly and once with CheckMarkMenuStyle
 * installed, and counts the pixels in each row's leading column that differ from the background,
 * to tell which items show a mark.
 */
#include "platform/CheckMarkMenuStyle.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using Vellumory::Platform::CheckMarkMenuStyle;

namespace {

// How many pixels of the item's mark column differ from its background.
int MarkPixels(QMenu& menu, QAction* item)
{
    const QImage image = menu.grab().toImage();
    const QRect row = menu.actionGeometry(item);
    // The pixel just inside the row's left edge stands for the background, and the scan stays two
    // pixels inside the row's edges.
    const QColor background = image.pixelColor(row.left() + 1, row.center().y());
    int marked = 0;
    for (int y = row.top() + 2; y < row.bottom() - 1; ++y)
        for (int x = row.left() + 2; x < row.left() + 26; ++x)
            if (image.pixelColor(x, y) != background)
                ++marked;
    return marked;
}

TEST(CheckMarkMenuStyle, OnlyTheChosenItemCarriesAMark)
{
    // The unstyled pass shows that the count does catch marks, because there even the unchecked
    // item is boxed.
    for (const bool styled : {false, true}) {
        QMenu menu;
        if (styled)
            CheckMarkMenuStyle::Install(menu);
        QAction* chosen = menu.addAction(QStringLiteral("Nord"));
        QAction* other = menu.addAction(QStringLiteral("Ocean"));
        for (QAction* item : {chosen, other})
            item->setCheckable(true);
        chosen->setChecked(true);
        menu.popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

        EXPECT_GT(MarkPixels(menu, chosen), 10) << styled;
        if (styled)
            EXPECT_EQ(MarkPixels(menu, other), 0);
        else
            EXPECT_GT(MarkPixels(menu, other), 10) << "an unstyled menu boxes every item";
        // The titles stay in one column.
        EXPECT_EQ(menu.actionGeometry(chosen).left(), menu.actionGeometry(other).left());
        menu.hide();
    }
}

} // namespace
