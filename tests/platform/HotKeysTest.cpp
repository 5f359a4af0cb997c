#include "platform/HotKeys.h"

#include "PrivateXServer.h"
#include "XEventBarrier.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace Vellumory::Platform;
using namespace Vellumory::Testing;

namespace {

constexpr quint32 KeyN = 45;
constexpr quint32 CommandOption = 0x900;

bool Type(const char* keys)
{
    return RunX(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
}

// Counts the shortcut's presses for as long as it lives.
class PressCounter : public QObject
{
public:
    PressCounter()
    {
        connect(&HotKeys::Instance(), &HotKeys::Pressed, this, [this](quint32 timestamp) {
            ++Count;
            LastTimestamp = timestamp;
        });
    }

    int Count = 0;
    quint32 LastTimestamp = 0;
};

// Another X client that holds a key combination on the root window.
class OtherGrabber
{
public:
    OtherGrabber(xcb_keycode_t keyCode, quint16 modifiers)
        : connection_(xcb_connect(nullptr, nullptr))
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        Granted = !xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 0, root, modifiers, keyCode,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    ~OtherGrabber() { xcb_disconnect(connection_); }

    bool Granted = false;

private:
    xcb_connection_t* connection_;
};

// Every message Qt writes while it lives, such as its report of an X error.
class QtMessages
{
public:
    QtMessages() { previous_ = qInstallMessageHandler(&Record); }
    ~QtMessages() { qInstallMessageHandler(previous_); }

    static inline QStringList Messages;

private:
    static void Record(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        Messages.append(message);
    }

    QtMessageHandler previous_ = nullptr;
};

void CheckShortcutOnX11()
{
    QtMessages messages;
    XEventBarrier barrier;
    PressCounter presses;
    HotKeys& hotKeys = HotKeys::Instance();
    hotKeys.Register(KeyN, CommandOption);

    ASSERT_TRUE(Type("ctrl+alt+n"));
    ASSERT_TRUE(barrier.Pass());
    EXPECT_EQ(presses.Count, 1);
    EXPECT_NE(presses.LastTimestamp, 0u);

    // Another modifier makes another combination.
    ASSERT_TRUE(Type("ctrl+alt+shift+n"));
    ASSERT_TRUE(Type("ctrl+shift+n"));
    ASSERT_TRUE(barrier.Pass());
    EXPECT_EQ(presses.Count, 1);

    // The lock keys do not matter.
    for (const char* lock : {"Caps_Lock", "Num_Lock"}) {
        ASSERT_TRUE(Type(lock));
        ASSERT_TRUE(Type("ctrl+alt+n"));
        ASSERT_TRUE(Type(lock));
    }
    ASSERT_TRUE(barrier.Pass());
    EXPECT_EQ(presses.Count, 3);

    hotKeys.Unregister();
    ASSERT_TRUE(Type("ctrl+alt+n"));
    ASSERT_TRUE(barrier.Pass());
    EXPECT_EQ(presses.Count, 3);

    // Another client holds the plain combination: that one stays its own, the lock variants
    // are still taken, and nothing fails.
    {
        OtherGrabber other(57, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
        ASSERT_TRUE(other.Granted);
        hotKeys.Register(KeyN, CommandOption);
        ASSERT_TRUE(Type("ctrl+alt+n"));
        ASSERT_TRUE(Type("Caps_Lock"));
        ASSERT_TRUE(Type("ctrl+alt+n"));
        ASSERT_TRUE(Type("Caps_Lock"));
        ASSERT_TRUE(barrier.Pass());
        EXPECT_EQ(presses.Count, 4);
    }

    // N moves to another key: the shortcut stays with the key at N's place (X keycode 57),
    // whatever it types now.
    hotKeys.Register(KeyN, CommandOption);
    ASSERT_TRUE(RunX(QStringLiteral("xmodmap"),
                     {QStringLiteral("-e"), QStringLiteral("keycode 57 = z Z"),
                      QStringLiteral("-e"), QStringLiteral("keycode 200 = n N")}));
    ASSERT_TRUE(barrier.Pass());
    ASSERT_TRUE(Type("ctrl+alt+n"));
    ASSERT_TRUE(barrier.Pass());
    EXPECT_EQ(presses.Count, 4);
    ASSERT_TRUE(Type("ctrl+alt+57"));
    ASSERT_TRUE(barrier.Pass());
    EXPECT_EQ(presses.Count, 5);

    // So does a new keyboard layout, where that key types a Cyrillic letter.
    ASSERT_TRUE(RunX(QStringLiteral("setxkbmap"), {QStringLiteral("ru")}));
    ASSERT_TRUE(barrier.Pass());
    ASSERT_TRUE(Type("ctrl+alt+57"));
    ASSERT_TRUE(barrier.Pass());
    EXPECT_EQ(presses.Count, 6);
    ASSERT_TRUE(RunX(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
    ASSERT_TRUE(barrier.Pass());

    // Held past the auto-repeat delay, the X server repeats the key as releases and presses of
    // the same time: still one press.
    ASSERT_TRUE(
        RunX(QStringLiteral("xdotool"),
             {QStringLiteral("keydown"), QStringLiteral("ctrl+alt+n"), QStringLiteral("sleep"),
              QStringLiteral("1.5"), QStringLiteral("keyup"), QStringLiteral("ctrl+alt+n")}));
    ASSERT_TRUE(barrier.Pass());
    EXPECT_EQ(presses.Count, 7);
    EXPECT_EQ(QtMessages::Messages, QStringList());
}

// A window that writes down the presses and releases of N it gets.
class KeyLog : public QWidget
{
public:
    std::vector<Qt::KeyboardModifiers> Presses;
    int Releases = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_N)
            Presses.push_back(event->modifiers());
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_N)
            ++Releases;
    }
};

void CheckPassToApplication()
{
    XEventBarrier barrier;
    PressCounter presses;
    HotKeys& hotKeys = HotKeys::Instance();
    hotKeys.Register(KeyN, CommandOption);
    KeyLog window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Passed on, the press and its release reach the focused window like any key.
    hotKeys.SetPassToApplication(true);
    ASSERT_TRUE(Type("ctrl+alt+n"));
    ASSERT_TRUE(barrier.Pass());
    EXPECT_EQ(presses.Count, 0);
    EXPECT_EQ(window.Presses,
              std::vector<Qt::KeyboardModifiers>{Qt::ControlModifier | Qt::AltModifier});
    EXPECT_EQ(window.Releases, 1);

    hotKeys.SetPassToApplication(false);
    ASSERT_TRUE(Type("ctrl+alt+n"));
    ASSERT_TRUE(barrier.Pass());
    EXPECT_EQ(presses.Count, 1);
    EXPECT_EQ(window.Presses.size(), 1u);

    // Without a window of the application in focus, a press is the shortcut's also when passing.
    hotKeys.SetPassToApplication(true);
    window.hide();
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }));
    ASSERT_TRUE(Type("ctrl+alt+n"));
    ASSERT_TRUE(barrier.Pass());
    EXPECT_EQ(presses.Count, 2);
    EXPECT_EQ(window.Presses.size(), 1u);
    hotKeys.SetPassToApplication(false);
}

} // namespace

TEST(HotKeys, RegisterReplacesTheShortcutAndUnregisterGivesItBack)
{
    HotKeys& hotKeys = HotKeys::Instance();
    hotKeys.Register(KeyN, CommandOption);
    EXPECT_EQ(hotKeys.Registered(), (HotKeys::Shortcut{KeyN, CommandOption}));
    hotKeys.Register(0x7A, 0x1200);
    EXPECT_EQ(hotKeys.Registered(), (HotKeys::Shortcut{0x7A, 0x1200}));
    hotKeys.Unregister();
    EXPECT_EQ(hotKeys.Registered(), std::nullopt);
    // A key code without an X key is kept as asked and takes nothing.
    hotKeys.Register(0xFFFF, CommandOption);
    EXPECT_EQ(hotKeys.Registered(), (HotKeys::Shortcut{0xFFFF, CommandOption}));
    hotKeys.Unregister();
}

// Runs on a private X server: the grabs, their lock variants, a combination another client
// holds, and changes of the keyboard mapping and layout. A refused grab must not reach Qt's report
// of X errors.
TEST(HotKeys, ShortcutOnAnXServer)
{
    PrivateXServer server;
    if (!server.Available()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunChecksAndExit(CheckShortcutOnX11), testing::ExitedWithCode(0), "");
}

// While recording a shortcut, the registered one reaches the focused window instead of being
// reported; presses outside the application still are.
TEST(HotKeys, PassesTheShortcutToTheFocusedWindowOnRequest)
{
    PrivateXServer server;
    if (!server.Available()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunChecksAndExit(CheckPassToApplication), testing::ExitedWithCode(0), "");
}
