#pragma once

// An application delegate launched as far as its menus need: the launch builds the menu bar,
// the note window with the editor, its find bar and the gradient view, the saved look, and the
// two live-preview delegates. No note is loaded, nothing is saved, the window stays hidden and
// no shortcut or update check starts.

#include "desktop/AppDelegate.h"
#include "desktop/ui/BlockCaretTextView.h"
#include "desktop/ui/FindBar.h"
#include "desktop/ui/TitleBarGradientView.h"
#include "platform/Defaults.h"
#include "platform/TitledWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace Vellumory::Desktop::Testing {

class MenuFixture : public ::testing::Test
{
protected:
    void SetUp() override { Platform::Defaults::Standard().Clear(); }

    static void Drain()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void BuildMenu()
    {
        app.SetupMenu([this] { ++updateChecks; });
    }

    // The launch's own window building, with no note loaded.
    void Launch()
    {
        app.BuildNoteWindow([this] { ++updateChecks; }, [] {});
    }

    // The top-level menu with the given title.
    QMenu* Menu(const QString& title) const
    {
        for (QAction* item : app.MainMenu->actions()) {
            if (item->text() == title)
                return item->menu();
        }
        return nullptr;
    }

    static QAction* Item(const QMenu* menu, const QString& title)
    {
        for (QAction* item : menu->actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    }

    static void Open(QMenu* menu) { menu->popup(QPoint(0, 0)); }

    // Moves the menu's highlight with an arrow key until it rests on target.
    static void HighlightWithKeys(QMenu* menu, QAction* target, Qt::Key arrow = Qt::Key_Down)
    {
        for (int i = 0; i < 2 * menu->actions().size() && menu->activeAction() != target; ++i)
            QTest::keyClick(menu, arrow);
        ASSERT_EQ(menu->activeAction(), target);
    }

    AppDelegate app;
    int updateChecks = 0;
};

} // namespace Vellumory::Desktop::Testing
