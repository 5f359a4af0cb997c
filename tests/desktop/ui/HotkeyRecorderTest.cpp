#include "desktop/ui/HotkeyRecorder.h"

#include "desktop/ui/KeyFlags.h"

#include <QKeySequence>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>
#include <vector>

using Vellumory::Desktop::UI::HotkeyRecorder;
using Vellumory::Platform::MacKeyEvent;

namespace {

using namespace Vellumory::Testing::KeyFlags;

const QString TypeShortcut = QStringLiteral("Type shortcut\u2026");

using Recorded = std::tuple<quint32, quint32, QString>;

// The recorder with its platform steps written down instead of done.
class FakeRecorder : public HotkeyRecorder
{
public:
    FakeRecorder()
    {
        CurrentTitle = QStringLiteral("Ctrl+Alt+N");
        Title = CurrentTitle;
        OnHotkeyChanged = [this](quint32 keyCode, quint32 modifiers, const QString& label) {
            Told.emplace_back(keyCode, modifiers, label);
        };
    }

    QString Title;
    int FocusTaken = 0;
    std::vector<KeyMonitor> Added;
    std::vector<std::optional<KeyMonitor>> Stopped;
    std::vector<Recorded> Told;

protected:
    void SetTitle(const QString& title) override { Title = title; }
    void MakeFirstResponder() override { ++FocusTaken; }
    KeyMonitor AddKeyMonitor() override
    {
        Added.push_back(KeyMonitor(Added.size() + 7));
        return Added.back();
    }
    void ScheduleStopSteps(std::optional<KeyMonitor> monitor) override
    {
        Stopped.push_back(monitor);
    }
};

MacKeyEvent Key(quint32 code, quint64 flags, const QString& characters)
{
    return {code, flags, characters, false};
}

} // namespace

TEST(HotkeyRecorder, FormatShortcutNamesThePcKeysInTheOrderOfTheMenus)
{
    struct Case
    {
        quint32 mask;
        const char* label;
        const char* text;
    };
    const Case cases[] = {
        {0x900, "N", "Ctrl+Alt+N"},
        {0x1300, "K", "Super+Ctrl+Shift+K"},
        {0x1B00, "K", "Super+Ctrl+Alt+Shift+K"},
        {0x100, "Space", "Ctrl+Space"},
        {0x200, "[122]", "Shift+[122]"},
        {0, "X", "X"},
        // Caps Lock's and the mouse button's Carbon bits show nothing.
        {0x400 | 0x80 | 0x100, "A", "Ctrl+A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotkeyRecorder::FormatShortcut(c.mask, c.label), QString::fromUtf8(c.text))
            << std::hex << c.mask;

    // The menus write shortcuts as Qt does; the recorder agrees, naming Meta as Super.
    const std::pair<quint32, Qt::KeyboardModifiers> masks[] = {
        {0x900, Qt::ControlModifier | Qt::AltModifier},
        {0x300, Qt::ControlModifier | Qt::ShiftModifier},
        {0x1B00, Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier},
    };
    for (const auto& [mask, qtModifiers] : masks) {
        const QString menus =
            QKeySequence(qtModifiers | Qt::Key_N).toString(QKeySequence::NativeText);
        EXPECT_EQ(HotkeyRecorder::FormatShortcut(mask, QStringLiteral("N")),
                  QString(menus).replace(QStringLiteral("Meta"), QStringLiteral("Super")));
    }
}

TEST(HotkeyRecorder, OnlyTheFourModifiersMakeTheCarbonMask)
{
    const std::pair<quint64, quint32> cases[] = {
        {0, 0},
        {Command, 0x100},
        {Shift, 0x200},
        {Option, 0x800},
        {Control, 0x1000},
        {Command | Option, 0x900},
        {Control | Option | Shift | Command, 0x1B00},
        {CapsLock | Function | NumericPad | 0xFF, 0},
        {Command | CapsLock | Function, 0x100},
    };
    for (const auto& [flags, mask] : cases)
        EXPECT_EQ(HotkeyRecorder::NsModsToCarbonMods(flags), mask) << std::hex << flags;
}

TEST(HotkeyRecorder, AClickStartsRecordingAndASecondOneCancels)
{
    FakeRecorder recorder;
    recorder.MouseDown();
    EXPECT_TRUE(recorder.IsRecording());
    EXPECT_EQ(recorder.Title, TypeShortcut);
    EXPECT_EQ(recorder.FocusTaken, 1);
    ASSERT_EQ(recorder.Added.size(), 1u);
    EXPECT_EQ(recorder.CurrentTitle, QStringLiteral("Ctrl+Alt+N"));

    recorder.MouseDown();
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_EQ(recorder.Title, QStringLiteral("Ctrl+Alt+N"));
    ASSERT_EQ(recorder.Stopped.size(), 1u);
    EXPECT_EQ(recorder.Stopped[0], recorder.Added[0]);
    EXPECT_TRUE(recorder.Told.empty());
}

// Each key while recording: either it becomes the shortcut (key code, mask, label and title) or
// it passes through and recording goes on.
TEST(HotkeyRecorder, KeysWithCommandOrControlBecomeTheShortcut)
{
    struct Case
    {
        const char* name;
        MacKeyEvent key;
        std::optional<Recorded> recorded;
        QString title;
    };
    const Case cases[] = {
        {"Command+Space", Key(49, Command, " "), Recorded{49, 0x100, "Space"}, "Ctrl+Space"},
        {"Shift+Command+N", Key(45, Shift | Command, "N"), Recorded{45, 0x300, "N"},
         "Ctrl+Shift+N"},
        {"Command+n is upper-cased", Key(45, Command, "n"), Recorded{45, 0x100, "N"}, "Ctrl+N"},
        {"all four with K", Key(40, Control | Option | Shift | Command, "k"),
         Recorded{40, 0x1B00, "K"}, "Super+Ctrl+Alt+Shift+K"},
        {"Control alone", Key(40, Control, "k"), Recorded{40, 0x1000, "K"}, "Super+K"},
        {"no characters", Key(122, Command, ""), Recorded{122, 0x100, "[122]"}, "Ctrl+[122]"},
        {"no Mac key code passes", Key(0xFFFF, Command, ""), std::nullopt, TypeShortcut},
        {"a letter without a Mac key code passes", Key(0xFFFF, Command, "\u00E9"), std::nullopt,
         TypeShortcut},
        {"simple case mapping keeps sharp s", Key(0x1B, Command, "\u00DF"),
         Recorded{0x1B, 0x100, "\u00DF"}, "Ctrl+\u00DF"},
        {"a colon", Key(0x29, Shift | Command, ":"), Recorded{0x29, 0x300, ":"}, "Ctrl+Shift+:"},
        {"Caps Lock and Function do not count", Key(40, CapsLock | Function | Command, "K"),
         Recorded{40, 0x100, "K"}, "Ctrl+K"},
        {"Option+Shift+K passes", Key(40, Option | Shift, "K"), std::nullopt, TypeShortcut},
        {"plain K passes", Key(40, 0, "k"), std::nullopt, TypeShortcut},
        {"Caps Lock is no Command", Key(40, CapsLock, "K"), std::nullopt, TypeShortcut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRecorder recorder;
        recorder.StartRecording();
        const bool passed = recorder.HandleKeyEvent(c.key);
        EXPECT_EQ(recorder.Title, c.title);
        if (c.recorded) {
            EXPECT_FALSE(passed);
            EXPECT_FALSE(recorder.IsRecording());
            EXPECT_EQ(recorder.CurrentTitle, c.title);
            EXPECT_EQ(recorder.Told, std::vector<Recorded>{*c.recorded});
            EXPECT_EQ(recorder.Stopped.size(), 1u);
        } else {
            EXPECT_TRUE(passed);
            EXPECT_TRUE(recorder.IsRecording());
            EXPECT_EQ(recorder.CurrentTitle, QStringLiteral("Ctrl+Alt+N"));
            EXPECT_TRUE(recorder.Told.empty());
            EXPECT_TRUE(recorder.Stopped.empty());
        }
    }
}

TEST(HotkeyRecorder, EscapeWithOrWithoutModifiersCancels)
{
    for (const quint64 flags : {quint64(0), Command, Control | Option | Shift | Command}) {
        FakeRecorder recorder;
        recorder.StartRecording();
        recorder.FlagsChanged(Command);
        EXPECT_FALSE(recorder.HandleKeyEvent(Key(53, flags, "\x1b")));
        EXPECT_FALSE(recorder.IsRecording());
        EXPECT_EQ(recorder.Title, QStringLiteral("Ctrl+Alt+N"));
        EXPECT_TRUE(recorder.Told.empty());
        EXPECT_EQ(recorder.Stopped.size(), 1u);
    }
}

TEST(HotkeyRecorder, IdleLetsEveryKeyThrough)
{
    FakeRecorder recorder;
    EXPECT_TRUE(recorder.HandleKeyEvent(Key(53, 0, "")));
    EXPECT_TRUE(recorder.HandleKeyEvent(Key(40, Command, "k")));
    EXPECT_FALSE(recorder.FlagsChanged(Command));
    EXPECT_EQ(recorder.Title, QStringLiteral("Ctrl+Alt+N"));
    EXPECT_TRUE(recorder.Told.empty());

    // Between the stop and the posted removal of its monitor, keys pass.
    recorder.StartRecording();
    recorder.MouseDown();
    EXPECT_TRUE(recorder.HandleKeyEvent(Key(40, Command, "k")));
    EXPECT_TRUE(recorder.Told.empty());
}

TEST(HotkeyRecorder, TitleFollowsTheHeldModifiersWhileRecording)
{
    FakeRecorder recorder;
    recorder.StartRecording();
    const std::pair<quint64, QString> steps[] = {
        {Option, QStringLiteral("Alt + key")},
        {Option | Command, QStringLiteral("Ctrl+Alt + key")},
        {Control | Shift | CapsLock, QStringLiteral("Super+Shift + key")},
        {CapsLock, TypeShortcut},
        {0, TypeShortcut},
    };
    for (const auto& [flags, title] : steps) {
        EXPECT_TRUE(recorder.FlagsChanged(flags));
        EXPECT_EQ(recorder.Title, title);
    }
    EXPECT_EQ(recorder.CurrentTitle, QStringLiteral("Ctrl+Alt+N"));
    EXPECT_TRUE(recorder.IsRecording());
}

// The owner resets the shortcut while recording: recording goes on, and a cancel then shows
// the owner's text.
TEST(HotkeyRecorder, OwnerTitleChangeWhileRecordingShowsOnCancel)
{
    FakeRecorder recorder;
    recorder.StartRecording();
    recorder.CurrentTitle = QStringLiteral("Ctrl+K");
    EXPECT_TRUE(recorder.IsRecording());
    recorder.HandleKeyEvent(Key(53, 0, ""));
    EXPECT_EQ(recorder.Title, QStringLiteral("Ctrl+K"));
}
