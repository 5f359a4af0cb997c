#pragma once

// An application delegate launched as far as its menus need: the menu bar, the note window with
// the editor, its find bar and the gradient view, the saved look, and the two live-preview
// delegates, built in the launch's order. No note is loaded and nothing is saved.

#include "desktop/AppDelegate.h"
#include "desktop/sys/Settings.h"
#include "desktop/sys/ThemeService.h"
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

    // The close steps of the look menus are posted; they run before the delegates go.
    void TearDown() override { Drain(); }

    static void Drain()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void BuildMenu()
    {
        app.SetupMenu([this] { ++updateChecks; });
    }

    void Launch()
    {
        BuildMenu();
        app.Window = new Platform::TitledWindow;
        app.Window->SetMenuBar(app.MainMenu);
        app.Window->resize(700, 524);
        app.TextView = new UI::BlockCaretTextView(app.Window->ContentView());
        app.TextView->setGeometry(0, 24, 700, 500);
        app.ScrollView = app.TextView;
        app.FindBar = new UI::FindBar(*app.TextView);

        using Sys::Settings;
        const Sys::Theme* theme = Sys::ThemeService::Find(Settings::ThemeName());
        Sys::ThemeService::Apply(theme ? *theme : Sys::ThemeService::Themes().front(),
                                 Settings::LoadColorOverrides(), *app.TextView, *app.ScrollView,
                                 *app.Window, Settings::WindowOpacity());
        app.CreateThemesMenuDelegate();

        app.GradientView = new UI::TitleBarGradientView(app.Window->ContentView());
        app.GradientView->setGeometry(0, 0, 700, 24);
        app.ApplySavedGradient();
        app.CreateTitleBarMenuDelegate();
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
