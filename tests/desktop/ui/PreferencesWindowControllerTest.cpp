/*
 * Drives a real PreferencesWindowController through QTest clicks and key presses, then checks what
 * lands in Settings, the Defaults store, the HotKeys registration and the EventMonitor count. The
 * fixture wipes the stored defaults and the registered hotkey before each test, so every test
 * starts from the default shortcut with update notifications on. Open builds the controller with
 * GlobalHotkeyService::Reregister as its callback and waits until the window is active, because
 * key clicks only reach a focused window. Helpers find the reset link by object name and the
 * checkbox by type.
 */
#include "desktop/ui/PreferencesWindowController.h"

#include "desktop/GlobalHotkeyService.h"
#include "desktop/sys/Settings.h"
#include "desktop/ui/HotkeyRecorderButton.h"
#include "platform/Defaults.h"
#include "platform/EventMonitor.h"
#include "platform/HotKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using Vellumory::Desktop::GlobalHotkeyService;
using Vellumory::Desktop::Sys::HotkeyTriple;
using Vellumory::Desktop::Sys::Settings;
using Vellumory::Desktop::UI::PreferencesWindowController;
using Vellumory::Platform::Defaults;
using Vellumory::Platform::EventMonitor;
using Vellumory::Platform::HotKeys;

namespace {

// The recorder's title for the default shortcut, which tests that start from cleared defaults
// expect.
const QString DefaultTitle = QStringLiteral("Ctrl+Alt+N");
const QString TypeShortcut = QStringLiteral("Type shortcut\u2026");

class PreferencesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Removes any shortcut or reminder flag saved by an earlier test, so Settings falls back
        // to its defaults.
        Defaults::Standard().Clear();
        HotKeys::Instance().Unregister();
        // Taken before any controller exists, so tests can check that closing the window takes
        // away the one Escape monitor it added.
        monitorsBefore = EventMonitor::Count();
    }

    // Delivers events still queued by the test before the next test's SetUp runs.
    void TearDown() override { RunPostedWork(); }

    static void RunPostedWork()
    {
        // Posted events go first, then processEvents handles what they may have queued along with
        // pending window-system events.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The controller, shown and focused.
    std::unique_ptr<PreferencesWindowController> Open()
    {
        // Reregister is the callback that registers a newly saved shortcut; tests see its effect
        // through HotKeys::Instance().Registered().
        auto controller =
            std::make_unique<PreferencesWindowController>(&GlobalHotkeyService::Reregister);
        controller->ShowAndFocus();
        // Key clicks go to the focused widget, so presses sent before the window is active could
        // be lost.
        EXPECT_TRUE(QTest::qWaitForWindowActive(controller->Window()));
        return controller;
    }

    static QPushButton* ResetLink(const PreferencesWindowController& controller)
    {
        return controller.Window()->findChild<QPushButton*>(QStringLiteral("ResetLink"));
    }

    static QCheckBox* Checkbox(const PreferencesWindowController& controller)
    {
        // Takes the first QCheckBox under the window; the tests rely on the notifications checkbox
        // being the only one.
        return controller.Window()->findChild<QCheckBox*>();
    }

    static void Press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(widget, key, modifiers);
    }

    std::size_t monitorsBefore = 0;
};

// A window of the application other than the preferences window, in front.
struct OtherWindow
{
    QWidget window;
    // Parented to window, so Qt deletes it along with the window when OtherWindow goes out of
    // scope.
    QLineEdit* edit = new QLineEdit(&window);

    OtherWindow()
    {
        window.show();
        window.activateWindow();
        edit->setFocus();
        // Once this window is active, a key press on edit comes from outside the preferences
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

TEST_F(PreferencesWindow, BuildsTheWindowFromTheSavedSettings)
{
    Settings::SetHotkey({40, 0x1300, QStringLiteral("K")});
    Settings::SetNoUpdateReminders(true);
    // Built without ShowAndFocus: the window and its layout exist before it is shown, as the
    // isVisible check below confirms.
    PreferencesWindowController controller(&GlobalHotkeyService::Reregister);
    QWidget* window = controller.Window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preferences"));
    // As wide as planned, or wider where the reset link needs it.
    EXPECT_EQ(window->height(), 142);
    EXPECT_GE(window->width(), 340);
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->isVisible());

    // The frames of the layout, measured from the bottom left, in widget coordinates.
    const auto* label = window->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Global shortcut"));
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    // The planned frames measure y from the bottom, so the top-down y is height minus frame bottom
    // minus frame height: 142 - 94 - 17 = 31.
    EXPECT_EQ(label->geometry(), QRect(20, 142 - 94 - 17, 120, 17));
    EXPECT_EQ(controller.Recorder->geometry(), QRect(148, 142 - 90 - 24, 160, 24));
    // Both the visible text and CurrentTitle come from the saved triple, so a freshly built window
    // shows the stored shortcut before any recording.
    EXPECT_EQ(controller.Recorder->text(), QStringLiteral("Super+Ctrl+Shift+K"));
    EXPECT_EQ(controller.Recorder->CurrentTitle, QStringLiteral("Super+Ctrl+Shift+K"));

    const QPushButton* reset = ResetLink(controller);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), QStringLiteral("Reset keyboard shortcut to default"));
    // A text wider than the planned 160 widens the link, and the window keeps a margin of 20
    // beyond it, as on the left.
    EXPECT_EQ(reset->geometry().topLeft(), QPoint(148, 142 - 60 - 20));
    EXPECT_EQ(reset->height(), 20);
    // The link takes its size hint when that exceeds 160; a hint of 190 gives width 190 and, with
    // 148 on the left and 20 on the right, a window 358 wide.
    EXPECT_EQ(reset->width(), std::max(reset->sizeHint().width(), 160));
    EXPECT_EQ(window->width(), std::max(340, 148 + reset->width() + 20));
    EXPECT_TRUE(reset->isFlat());
    EXPECT_TRUE(reset->font().underline());
    // Flat, underlined and drawn in the Link colour, the push button looks like a hyperlink.
    EXPECT_EQ(reset->palette().color(QPalette::ButtonText), reset->palette().color(QPalette::Link));

    const QCheckBox* checkbox = Checkbox(controller);
    ASSERT_NE(checkbox, nullptr);
    EXPECT_EQ(checkbox->text(), QStringLiteral("Notify on new releases"));
    // Same conversion as the label: 142 - 32 - 20 = 90 from the top.
    EXPECT_EQ(checkbox->geometry(), QRect(148, 142 - 32 - 20, 200, 20));
    // Unchecked because the box shows the inverse of NoUpdateReminders, which was set to true
    // above.
    EXPECT_FALSE(checkbox->isChecked());

    Settings::SetNoUpdateReminders(false);
    // A new temporary controller reads the settings again, so the changed flag shows up as a
    // ticked box.
    EXPECT_TRUE(
        Checkbox(PreferencesWindowController(&GlobalHotkeyService::Reregister))->isChecked());
}

TEST_F(PreferencesWindow, RecordingSavesAndRegistersTheShortcut)
{
    auto controller = Open();
    EXPECT_EQ(controller->Recorder->text(), DefaultTitle);
    // A click starts recording, which swaps the title for the prompt.
    QTest::mouseClick(controller->Recorder, Qt::LeftButton);
    EXPECT_EQ(controller->Recorder->text(), TypeShortcut);
    Press(controller->Recorder, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);

    EXPECT_EQ(controller->Recorder->text(), QStringLiteral("Ctrl+Shift+K"));
    // Settings keeps key code, modifier flags and label; 0x300 is 768 in decimal, as it appears in
    // the stored text below.
    EXPECT_EQ(Settings::Hotkey(), (HotkeyTriple{40, 0x300, QStringLiteral("K")}));
    // The stored form joins the three parts with colons: 40, 768 and K give "40:768:K".
    EXPECT_EQ(Defaults::Standard().String(QStringLiteral("GlobalHotkey")),
              QStringLiteral("40:768:K"));
    EXPECT_EQ(HotKeys::Instance().Registered(), (HotKeys::Shortcut{40, 0x300}));
    // Recording a shortcut leaves the window open.
    EXPECT_TRUE(controller->Window()->isVisible());

    // The same shortcut once more: saved and registered again.
    HotKeys::Instance().Unregister();
    // HotKeys was unregistered by hand just above, so a registration seen afterwards shows that
    // recording an unchanged shortcut still calls the callback.
    QTest::mouseClick(controller->Recorder, Qt::LeftButton);
    Press(controller->Recorder, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(HotKeys::Instance().Registered(), (HotKeys::Shortcut{40, 0x300}));
    EXPECT_EQ(Settings::Hotkey(), (HotkeyTriple{40, 0x300, QStringLiteral("K")}));
}

TEST_F(PreferencesWindow, ResetWhileRecordingKeepsRecordingAndEscapeThenCloses)
{
    Settings::SetHotkey({40, 0x300, QStringLiteral("K")});
    auto controller = Open();
    QTest::mouseClick(controller->Recorder, Qt::LeftButton);
    // Clicking the reset link while the recorder is still waiting for a key.
    QTest::mouseClick(ResetLink(*controller), Qt::LeftButton);

    EXPECT_EQ(controller->Recorder->text(), DefaultTitle);
    // Reset writes Settings::Defaults, stored as "45:2304:N" because 0x900 is 2304.
    EXPECT_EQ(Settings::Hotkey(), Settings::Defaults);
    EXPECT_EQ(Defaults::Standard().String(QStringLiteral("GlobalHotkey")),
              QStringLiteral("45:2304:N"));
    EXPECT_EQ(HotKeys::Instance().Registered(), (HotKeys::Shortcut{45, 0x900}));
    // The reset does not end the recording, so the next key would still become the shortcut.
    EXPECT_TRUE(controller->Recorder->IsRecording());

    // Escape cancels the recording, shows the reset title and leaves the window open.
    Press(controller->Recorder, Qt::Key_Escape);
    EXPECT_FALSE(controller->Recorder->IsRecording());
    EXPECT_EQ(controller->Recorder->text(), DefaultTitle);
    EXPECT_TRUE(controller->Window()->isVisible());
    // Delivers what the first Escape queued before the second one is pressed.
    RunPostedWork();

    // The second Escape, with a modifier held, closes it and takes its monitor away.
    Press(QApplication::focusWidget(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(controller->Window()->isVisible());
    // Closing removes the window's monitor, bringing the count back to its SetUp value.
    EXPECT_EQ(EventMonitor::Count(), monitorsBefore);
}

TEST_F(PreferencesWindow, EscapeClosesOnlyThisWindow)
{
    auto controller = Open();
    {
        OtherWindow other;
        // Escape typed into another window of the application must not reach the preferences
        // window.
        Press(other.edit, Qt::Key_Escape);
        EXPECT_TRUE(controller->Window()->isVisible());
    }
    // Showing the already shown window again; the count check below allows only one monitor for
    // it.
    controller->ShowAndFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->Window()));
    EXPECT_EQ(EventMonitor::Count(), monitorsBefore + 1)
        << "one Escape monitor, however often shown";
    // Escape closes the window and removes its monitor.
    Press(controller->Window(), Qt::Key_Escape);
    EXPECT_FALSE(controller->Window()->isVisible());
    EXPECT_EQ(EventMonitor::Count(), monitorsBefore);

    // Reopened, Escape closes it again.
    controller->ShowAndFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->Window()));
    Press(controller->Window(), Qt::Key_Escape);
    EXPECT_FALSE(controller->Window()->isVisible());
}

TEST_F(PreferencesWindow, CheckboxWritesTheInverseOfNoNotifications)
{
    auto controller = Open();
    QCheckBox* checkbox = Checkbox(*controller);
    // Ticked because SetUp cleared the defaults and notifications are on unless the flag says
    // otherwise.
    ASSERT_TRUE(checkbox->isChecked());
    QTest::mouseClick(checkbox, Qt::LeftButton);
    EXPECT_FALSE(checkbox->isChecked());
    // Unticking writes true: the stored flag means no reminders, so it always holds the opposite
    // of the box.
    EXPECT_TRUE(Settings::NoUpdateReminders());
    QTest::mouseClick(checkbox, Qt::LeftButton);
    EXPECT_TRUE(checkbox->isChecked());
    EXPECT_FALSE(Settings::NoUpdateReminders());

    // A change made elsewhere shows only in a window built after it.
    Settings::SetNoUpdateReminders(true);
    // Closing and reshowing reuses the window already built, so the box keeps its old state
    // instead of rereading Settings.
    controller->Window()->close();
    controller->ShowAndFocus();
    EXPECT_TRUE(checkbox->isChecked());
}

// Wherever the keyboard focus was when the window closed, the next opening starts it at the
// first control: Tab and Space there never untick "Notify on new releases" unseen.
TEST_F(PreferencesWindow, EachOpeningStartsTheKeyboardAtTheFirstControl)
{
    auto controller = Open();
    QWidget* window = controller->Window();
    // On first show the recorder holds the keyboard focus.
    EXPECT_EQ(window->focusWidget(), controller->Recorder);
    Press(window->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), ResetLink(*controller));
    Press(window->focusWidget(), Qt::Key_Escape);
    ASSERT_FALSE(window->isVisible());

    controller->ShowAndFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(window->focusWidget(), controller->Recorder);
    Press(window->focusWidget(), Qt::Key_Tab);
    // After reopening, Tab reaches the reset link again, so Space presses the link and the
    // checkbox below stays untouched.
    Press(window->focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(Checkbox(*controller)->isChecked());
    EXPECT_FALSE(Settings::NoUpdateReminders());
}

// The reset link, reached with Tab, shows that it has the keyboard focus.
TEST_F(PreferencesWindow, TheResetLinkShowsAFocusMark)
{
    auto controller = Open();
    QPushButton* reset = ResetLink(*controller);
    // Captured before Tab; comparing whole images shows only that the drawing changed, not how.
    const QImage without = reset->grab().toImage();
    Press(controller->Window()->focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(reset->hasFocus());
    EXPECT_NE(reset->grab().toImage(), without);
}

TEST_F(PreferencesWindow, CentredTheFirstTimeOnlyAndNeverBuiltAgain)
{
    auto controller = Open();
    QWidget* window = controller->Window();
    // Where a window of this size would sit if centred in its screen's available area.
    const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                              window->screen()->availableGeometry());
    EXPECT_EQ(window->geometry(), centred);

    const QPoint moved = window->pos() + QPoint(-50, 40);
    // A moved window must keep its place when reopened, so centring happens on the first show
    // only.
    window->move(moved);
    const QPushButton* recorder = controller->Recorder;
    window->close();
    controller->ShowAndFocus();
    EXPECT_EQ(window->pos(), moved);
    // The same window and recorder come back, so closing does not rebuild the window.
    EXPECT_EQ(controller->Window(), window);
    EXPECT_EQ(controller->Recorder, recorder);

    window->showMinimized();
    // ShowAndFocus also brings a minimized window back.
    controller->ShowAndFocus();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

// A label holding ":" cannot be read back: it is registered and shown now, and the next launch
// finds the default.
TEST_F(PreferencesWindow, ALabelWithAColonReadsBackAsTheDefault)
{
    Settings::SetHotkey({40, 0x300, QStringLiteral("K")});
    {
        auto controller = Open();
        QTest::mouseClick(controller->Recorder, Qt::LeftButton);
        // Key_Colon with Ctrl+Shift is registered as key code 0x29, which is 41, with the label
        // ":".
        Press(controller->Recorder, Qt::Key_Colon, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(controller->Recorder->text(), QStringLiteral("Ctrl+Shift+:"));
        EXPECT_EQ(HotKeys::Instance().Registered(), (HotKeys::Shortcut{0x29, 0x300}));
        // The label's own colon adds a separator, giving "41:768::" with four colon-separated
        // fields.
        EXPECT_EQ(Defaults::Standard().String(QStringLiteral("GlobalHotkey")),
                  QStringLiteral("41:768::"));
    }
    // Once the controller is gone, reading that stored text yields Settings::Defaults, and a newly
    // built window shows the default title.
    EXPECT_EQ(Settings::Hotkey(), Settings::Defaults);
    EXPECT_EQ(PreferencesWindowController(&GlobalHotkeyService::Reregister).Recorder->text(),
              DefaultTitle);
}

// Closing the window does not end a recording: a Ctrl key in another window still becomes the
// shortcut, and until then reopening shows the recording title, where a click cancels.
TEST_F(PreferencesWindow, RecordingOutlivesTheClosedWindow)
{
    auto controller = Open();
    QTest::mouseClick(controller->Recorder, Qt::LeftButton);
    controller->Window()->close();
    // Closing the window leaves the recorder waiting for a key.
    EXPECT_TRUE(controller->Recorder->IsRecording());
    controller->ShowAndFocus();
    EXPECT_EQ(controller->Recorder->text(), TypeShortcut);
    // A click on a recording recorder cancels it and brings back the saved shortcut's title.
    QTest::mouseClick(controller->Recorder, Qt::LeftButton);
    EXPECT_EQ(controller->Recorder->text(), DefaultTitle);

    QTest::mouseClick(controller->Recorder, Qt::LeftButton);
    controller->Window()->close();
    OtherWindow other;
    // With the preferences window closed and another window active, Ctrl+J still becomes the
    // shortcut.
    Press(other.edit, Qt::Key_J, Qt::ControlModifier);
    EXPECT_FALSE(controller->Recorder->IsRecording());
    EXPECT_EQ(Settings::Hotkey(), (HotkeyTriple{0x26, 0x100, QStringLiteral("J")}));
    EXPECT_EQ(HotKeys::Instance().Registered(), (HotKeys::Shortcut{0x26, 0x100}));
    // The recording consumes the key press, so the line edit receives no text.
    EXPECT_TRUE(other.edit->text().isEmpty());
    controller->ShowAndFocus();
    // The reopened window shows the shortcut recorded while it was closed.
    EXPECT_EQ(controller->Recorder->text(), QStringLiteral("Ctrl+J"));
}
