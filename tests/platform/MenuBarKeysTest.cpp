/*
 * Drives a menu bar fitted with MenuBarKeys from the keyboard, the way a user would. The fixture
 * shows an active window whose text field has the focus. Press delivers each key to whatever holds
 * the keyboard, so a key reaches an open menu before the field. The tests check that F10, a lone
 * Alt, and Alt with a title's first letter open menus, and that the arrows move between menus and
 * inside them. They also check that closing a menu gives the keyboard back to the field.
 */
#include "platform/MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using Vellumory::Platform::MenuBarKeys;

namespace {

// A window with a text field holding the keyboard and a menu bar of three menus; two titles
// start with the same letter, and the second menu starts with a submenu.
class MenuBarKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setMenuBar(&bar);
        layout->addWidget(&field);
        // Each menu begins with a separator, so actions()[1] is its first real item; for Themes
        // that is the Styles submenu, added next.
        for (const char* title : {"Vellumory", "Themes", "Tools"}) {
            QMenu* menu = bar.addMenu(QString::fromLatin1(title));
            menu->addSeparator();
            menus.push_back(menu);
        }
        menus[1]->addMenu(QStringLiteral("Styles"))->addAction(QStringLiteral("Blue"));
        for (QMenu* menu : menus)
            for (const char* item : {" One", " Two"})
                menu->addAction(menu->title() + QString::fromLatin1(item));
        // Installed once every menu and item is in place.
        MenuBarKeys::Install(bar);
        window.show();
        window.activateWindow();
        // Key clicks and popups need the window active; setup stops here if it never becomes so.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field.setFocus();
    }

    void TearDown() override
    {
        // A menu left open by a failed test is closed here.
        for (QMenu* menu : menus)
            menu->hide();
    }

    // The key goes where the keyboard is: the open menu, or the window's focus.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    QWidget window;
    QMenuBar bar;
    QLineEdit field;
    std::vector<QMenu*> menus;
};

TEST_F(MenuBarKeysTest, F10OpensTheFirstMenuAndTheArrowsWalkTheBar)
{
    Press(Qt::Key_F10);
    ASSERT_EQ(OpenMenu(), menus[0]);
    // The first item past the separator is highlighted, so Return chooses at once.
    EXPECT_EQ(menus[0]->activeAction(), menus[0]->actions()[1]);

    Press(Qt::Key_Right);
    ASSERT_EQ(OpenMenu(), menus[1]);
    Press(Qt::Key_Left);
    ASSERT_EQ(OpenMenu(), menus[0]);
    Press(Qt::Key_Right);
    ASSERT_EQ(OpenMenu(), menus[1]);

    QSignalSpy chosen(menus[1], &QMenu::triggered);
    // Themes opens on Styles, so two Downs pass Themes One and reach Themes Two.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].value<QAction*>()->text(), QStringLiteral("Themes Two"));
    EXPECT_EQ(OpenMenu(), nullptr);
    // Choosing an item hands the keyboard back to the field.
    EXPECT_EQ(QApplication::focusWidget(), &field);
}

TEST_F(MenuBarKeysTest, EscapeClosesTheMenuAndLeavesTheKeyboardWhereItWas)
{
    Press(Qt::Key_F10);
    ASSERT_NE(OpenMenu(), nullptr);
    Press(Qt::Key_Escape);
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), &field);
    Press(Qt::Key_A);
    EXPECT_EQ(field.text(), QStringLiteral("a"));
}

TEST_F(MenuBarKeysTest, ALoneAltOpensTheFirstMenuAndEscapeGivesTheKeyboardBack)
{
    // Sent straight to the field, with no other key between the press and the release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(&field, &press);
    QApplication::sendEvent(&field, &release);
    // The menu opens on a later turn of the event loop, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenMenu() == menus[0]; }));
    EXPECT_EQ(menus[0]->activeAction(), menus[0]->actions()[1]);

    Press(Qt::Key_Escape);
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), &field);
    Press(Qt::Key_A);
    EXPECT_EQ(field.text(), QStringLiteral("a"));
}

TEST_F(MenuBarKeysTest, AltWithATitlesFirstLetterOpensThatMenu)
{
    const std::pair<Qt::Key, QMenu*> cases[] = {
        {Qt::Key_V, menus[0]},
        // The first of two titles with the same letter takes it.
        {Qt::Key_T, menus[1]},
    };
    for (const auto& [key, menu] : cases) {
        Press(key, Qt::AltModifier);
        EXPECT_EQ(OpenMenu(), menu) << QKeySequence(key).toString().toStdString();
        Press(Qt::Key_Escape);
        ASSERT_EQ(OpenMenu(), nullptr);
    }
    // No title starts with X, so nothing opens.
    Press(Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(OpenMenu(), nullptr);
}

TEST_F(MenuBarKeysTest, AHighlightedFirstSubmenuStaysClosedUntilAsked)
{
    Press(Qt::Key_T, Qt::AltModifier);
    ASSERT_EQ(OpenMenu(), menus[1]);
    EXPECT_EQ(menus[1]->activeAction(), menus[1]->actions()[1]);
    // Waits past the style's delay for opening a highlighted submenu, plus 100 ms; the submenu
    // must still be closed.
    QTest::qWait(QApplication::style()->styleHint(QStyle::SH_Menu_SubMenuPopupDelay) + 100);
    EXPECT_EQ(OpenMenu(), menus[1]);
    Press(Qt::Key_Right);
    ASSERT_NE(OpenMenu(), menus[1]);
    EXPECT_EQ(OpenMenu()->title(), QStringLiteral("Styles"));
}

} // namespace
