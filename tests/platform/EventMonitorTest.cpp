/*
 * Checks the global EventMonitor against a real shown window: a callback added with Add for a mask
 * of event kinds sees each matching event before the focused widget and the window's shortcuts.
 * Returning true lets the event go on, and returning false swallows it. Add hands back a token for
 * Remove, which may be called from inside the callback itself and tolerates a repeat, while Count
 * reports how many monitors remain. Each test builds a Window whose focused line edit turns passed
 * keys into text.
 */
#include "platform/EventMonitor.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using Vellumory::Platform::EventMonitor;

namespace {

// A shown window with a line edit that has the focus, and an action on Ctrl+K in it.
struct Window
{
    QWidget top;
    QLineEdit* edit = new QLineEdit(&top);
    QAction* action = new QAction(&top);
    int triggered = 0;

    Window()
    {
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(edit);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        top.addAction(action);
        QObject::connect(action, &QAction::triggered, [this] { ++triggered; });
        top.show();
        top.activateWindow();
        edit->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&top));
    }
};

} // namespace

TEST(EventMonitor, SeesEachKeyOnceAndSwallowsItBeforeShortcuts)
{
    Window window;
    std::vector<int> keys;
    QWidget* seenWindow = nullptr;
    const auto token = EventMonitor::Add(EventMonitor::KeyDown, [&](QEvent& event, QWidget* w) {
        keys.push_back(static_cast<QKeyEvent&>(event).key());
        seenWindow = w;
        // Only A gets true and reaches the line edit, so the text ends as "aa"; B and the first
        // Ctrl+K get false and are swallowed.
        return static_cast<QKeyEvent&>(event).key() == Qt::Key_A;
    });
    QTest::keyClick(window.edit, Qt::Key_A);
    QTest::keyClick(window.edit, Qt::Key_A);
    QTest::keyClick(window.edit, Qt::Key_B);
    QTest::keyClick(window.edit, Qt::Key_K, Qt::ControlModifier);
    // After removal the second Ctrl+K is neither recorded nor swallowed, so it alone triggers the
    // action.
    EventMonitor::Remove(token);
    QTest::keyClick(window.edit, Qt::Key_K, Qt::ControlModifier);

    // A key click is a press and a release, yet each key appears once because the mask asks only
    // for KeyDown.
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_A, Qt::Key_A, Qt::Key_B, Qt::Key_K}));
    // The callback is handed the top-level window, not the focused line edit.
    EXPECT_EQ(seenWindow, &window.top);
    EXPECT_EQ(window.edit->text(), "aa");
    EXPECT_EQ(window.triggered, 1) << "the swallowed Ctrl+K must not reach the shortcut";
}

TEST(EventMonitor, WatchesOnlyItsMaskAndMayRemoveItselfWhileRunning)
{
    Window window;
    int mouseSeen = 0;
    int keySeen = 0;
    // Declared before Add so the lambda can capture it by reference and read the token once Add
    // has returned.
    EventMonitor::Token self = 0;
    self = EventMonitor::Add(EventMonitor::LeftMouseDown | EventMonitor::RightMouseDown,
                             [&](QEvent&, QWidget*) {
                                 ++mouseSeen;
                                 // Removing itself on the first call means the later left click
                                 // finds no monitor, leaving mouseSeen at 1.
                                 EventMonitor::Remove(self);
                                 return true;
                             });
    const auto keys = EventMonitor::Add(EventMonitor::KeyDown, [&](QEvent&, QWidget*) {
        ++keySeen;
        return true;
    });
    QTest::mouseClick(window.edit, Qt::RightButton);
    QTest::mouseClick(window.edit, Qt::LeftButton);
    QTest::keyClick(window.edit, Qt::Key_X);
    EventMonitor::Remove(keys);
    // A second Remove of the same token must do nothing; Count then confirms both monitors are
    // gone.
    EventMonitor::Remove(keys);

    EXPECT_EQ(mouseSeen, 1);
    EXPECT_EQ(keySeen, 1);
    EXPECT_EQ(EventMonitor::Count(), 0u);
    EXPECT_EQ(window.edit->text(), "x");
}
