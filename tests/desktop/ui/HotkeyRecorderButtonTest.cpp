/*
 * Drives the Qt recorder button with real clicks and key events across two windows of the
 * application, then checks its text, what OnHotkeyChanged reports and how many EventMonitor
 * instances exist. A left click or Space starts recording and adds one monitor. A key with Ctrl,
 * typed in either window, ends the recording. The monitor is removed only once posted events run,
 * which the tests force with RunPostedWork.
 */
#include "desktop/ui/HotkeyRecorderButton.h"

#include "platform/EventMonitor.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using Vellumory::Desktop::UI::HotkeyRecorderButton;
using Vellumory::Platform::EventMonitor;

namespace {

const QString TypeShortcut = QStringLiteral("Type shortcut\u2026");

// A shown window holding the recorder beside a line edit, and another window of the
// application with a line edit of its own.
struct RecorderWindows
{
    QWidget window;
    // The widgets are children of their windows, so the QWidget members delete them along with the
    // struct.
    HotkeyRecorderButton* recorder = new HotkeyRecorderButton(&window);
    QLineEdit* edit = new QLineEdit(&window);
    QWidget other;
    QLineEdit* otherEdit = new QLineEdit(&other);
    // Each call to OnHotkeyChanged, kept in order as key code, Carbon modifier mask and label.
    std::vector<std::tuple<quint32, quint32, QString>> told;
    // Read after the recorder is built but before any recording starts, so each test can check
    // that the count returns to this baseline.
    std::size_t monitorsBefore = EventMonitor::Count();

    RecorderWindows()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(recorder);
        layout->addWidget(edit);
        recorder->CurrentTitle = QStringLiteral("Ctrl+Alt+N");
        recorder->setText(recorder->CurrentTitle);
        recorder->OnHotkeyChanged = [this](quint32 keyCode, quint32 modifiers,
                                           const QString& label) {
            told.emplace_back(keyCode, modifiers, label);
        };
        // The other window is shown first and this one activated after it, so each test starts
        // with the recorder's window active and its line edit focused.
        other.show();
        window.show();
        window.activateWindow();
        edit->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static void RunPostedWork()
    {
        // Sends the posted events and then processes the loop, so the deferred stop steps have run
        // before the next check.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(HotkeyRecorderButton, RecordsTheNextKeyWithCtrlInAnyWindow)
{
    RecorderWindows windows;
    QTest::mouseClick(windows.recorder, Qt::LeftButton);
    EXPECT_TRUE(windows.recorder->IsRecording());
    EXPECT_EQ(windows.recorder->text(), TypeShortcut);
    EXPECT_EQ(QApplication::focusWidget(), windows.recorder);
    // Starting to record adds exactly one monitor.
    EXPECT_EQ(EventMonitor::Count(), windows.monitorsBefore + 1);

    // Keys without Ctrl or Super reach their widget; recording goes on.
    QTest::keyClick(windows.edit, Qt::Key_K, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(windows.edit, Qt::Key_K);
    EXPECT_TRUE(windows.recorder->IsRecording());
    // Compared in lower case because Shift in the first click may type a capital.
    EXPECT_EQ(windows.edit->text().toLower(), QStringLiteral("kk"));

    windows.other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&windows.other));
    // Although the key is typed in another window, it still ends the recording, and it is
    // consumed, so that window's line edit stays empty.
    QTest::keyClick(windows.otherEdit, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(windows.recorder->IsRecording());
    EXPECT_EQ(windows.recorder->text(), QStringLiteral("Ctrl+Shift+K"));
    EXPECT_EQ(windows.recorder->CurrentTitle, QStringLiteral("Ctrl+Shift+K"));
    // The report carries the Mac key code and Carbon mask, with Ctrl as 0x100 and Shift as 0x200,
    // not Qt's values.
    EXPECT_EQ(windows.told, (decltype(windows.told){{40, 0x300, QStringLiteral("K")}}));
    EXPECT_TRUE(windows.otherEdit->text().isEmpty());

    // The monitor goes, and the recorder's window content takes the focus, on a later turn.
    EXPECT_EQ(EventMonitor::Count(), windows.monitorsBefore + 1);
    RecorderWindows::RunPostedWork();
    EXPECT_EQ(EventMonitor::Count(), windows.monitorsBefore);
    EXPECT_EQ(windows.window.focusWidget(), &windows.window);
}

TEST(HotkeyRecorderButton, TitleFollowsTheModifierKeysWhileRecording)
{
    RecorderWindows windows;
    // Idle, modifier keys change nothing.
    windows.recorder->setFocus();
    QTest::keyPress(windows.recorder, Qt::Key_Alt);
    QTest::keyRelease(windows.recorder, Qt::Key_Alt, Qt::AltModifier);
    // An idle button ignores modifier keys and keeps its stored title.
    EXPECT_EQ(windows.recorder->text(), QStringLiteral("Ctrl+Alt+N"));

    QTest::mouseClick(windows.recorder, Qt::LeftButton);
    QTest::keyPress(windows.recorder, Qt::Key_Alt);
    // While recording, the title lists the held modifiers followed by " + key", with Ctrl written
    // before Alt.
    EXPECT_EQ(windows.recorder->text(), QStringLiteral("Alt + key"));
    QTest::keyPress(windows.recorder, Qt::Key_Control, Qt::AltModifier);
    EXPECT_EQ(windows.recorder->text(), QStringLiteral("Ctrl+Alt + key"));
    QTest::keyRelease(windows.recorder, Qt::Key_Control, Qt::AltModifier | Qt::ControlModifier);
    QTest::keyRelease(windows.recorder, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(windows.recorder->text(), TypeShortcut);
    // Releasing every modifier brings the prompt back, and CurrentTitle stays as it was until a
    // key is recorded.
    EXPECT_EQ(windows.recorder->CurrentTitle, QStringLiteral("Ctrl+Alt+N"));

    // Escape with a modifier cancels, and so does a second click.
    QTest::keyClick(windows.recorder, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_FALSE(windows.recorder->IsRecording());
    EXPECT_EQ(windows.recorder->text(), QStringLiteral("Ctrl+Alt+N"));
    QTest::mouseClick(windows.recorder, Qt::LeftButton);
    // The first click starts recording again and the second cancels it, so nothing is reported.
    QTest::mouseClick(windows.recorder, Qt::LeftButton);
    EXPECT_FALSE(windows.recorder->IsRecording());
    EXPECT_EQ(windows.recorder->text(), QStringLiteral("Ctrl+Alt+N"));
    EXPECT_TRUE(windows.told.empty());
    RecorderWindows::RunPostedWork();
    EXPECT_EQ(EventMonitor::Count(), windows.monitorsBefore);
}

TEST(HotkeyRecorderButton, SpaceStartsRecordingAndOtherButtonsDoNot)
{
    RecorderWindows windows;
    // A right click does not start recording.
    QTest::mouseClick(windows.recorder, Qt::RightButton);
    EXPECT_FALSE(windows.recorder->IsRecording());

    windows.recorder->setFocus();
    QTest::keyClick(windows.recorder, Qt::Key_Space);
    EXPECT_TRUE(windows.recorder->IsRecording());
    // Space again is no shortcut and no second start.
    QTest::keyClick(windows.recorder, Qt::Key_Space);
    // The second plain Space neither records a shortcut nor starts a second session.
    EXPECT_TRUE(windows.recorder->IsRecording());
    QTest::keyClick(windows.recorder, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(windows.recorder->text(), QStringLiteral("Ctrl+Space"));
    // Ctrl+Space is reported by name, with key code 49 and mask 0x100.
    EXPECT_EQ(windows.told, (decltype(windows.told){{49, 0x100, QStringLiteral("Space")}}));
    RecorderWindows::RunPostedWork();
    EXPECT_EQ(EventMonitor::Count(), windows.monitorsBefore);
}
