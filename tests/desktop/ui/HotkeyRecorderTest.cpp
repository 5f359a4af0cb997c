/*
 * Tests the recorder's logic by feeding it MacKeyEvent values and modifier flags, through a
 * subclass that writes each platform step down instead of doing it. StartRecording or MouseDown
 * opens a session, asking for focus once and adding one key monitor. HandleKeyEvent returns false
 * when it consumes a key, either recording it or cancelling on key code 53, and true when the key
 * passes, refused keys included. FlagsChanged shows the held modifiers in the title while
 * recording. FormatShortcut and NsModsToCarbonMods are checked as plain functions from a Carbon
 * mask to text and from flags to a mask.
 */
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
const QString NeedsModifier = QStringLiteral("Needs Ctrl or Super");
const QString UnusableKey = QStringLiteral("Key can't be used");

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
    // Handles start at 7 and rise by one per call, so each is distinct and a stop can be matched
    // to the monitor it ends.
    std::vector<KeyMonitor> Added;
    // Every stop request, including any made with no monitor.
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
    // The last field is false here; the case that passes true is named as a modifier key.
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
    // A bracketed label holds a key code: a known one such as [122] prints as F1, while [50], an
    // empty pair or a non-number stays as written.
    const Case cases[] = {
        {0x900, "N", "Ctrl+Alt+N"},
        {0x1300, "K", "Super+Ctrl+Shift+K"},
        {0x1B00, "K", "Super+Ctrl+Alt+Shift+K"},
        {0x100, "Space", "Ctrl+Space"},
        {0x200, "[122]", "Shift+F1"},
        {0x200, "[50]", "Shift+[50]"},
        {0x100, "[]", "Ctrl+[]"},
        {0x100, "[x1]", "Ctrl+[x1]"},
        {0, "X", "X"},
        // Caps Lock's and the mouse button's Carbon bits show nothing.
        {0x400 | 0x80 | 0x100, "A", "Ctrl+A"},
    };
    // 0x1B00 combines 0x1000, 0x800, 0x200 and 0x100, which FormatShortcut writes as Super, Ctrl,
    // Alt and Shift, in that order.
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
        // Qt's native text for the same modifiers is the reference, with Meta renamed Super, so
        // the recorder's order matches the menus.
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
    // Only the four modifier bits count; Caps Lock, Function, the keypad bit and the low byte add
    // nothing to the mask.
    for (const auto& [flags, mask] : cases)
        EXPECT_EQ(HotkeyRecorder::NsModsToCarbonMods(flags), mask) << std::hex << flags;
}

TEST(HotkeyRecorder, AClickStartsRecordingAndASecondOneCancels)
{
    FakeRecorder recorder;
    // The first click prompts, asks for focus once and adds one monitor, while the stored title
    // waits for a recorded key.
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
    // The cancel schedules the stop for the very monitor that was added.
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
    // Key code 0xFFFF is refused as unusable even without modifiers, so that check comes before
    // the one for Ctrl or Super; letters go through simple upper-casing, so ß stays ß, and Control
    // alone gives mask 0x1000, written Super.
    const Case cases[] = {
        {"Command+Space", Key(49, Command, " "), Recorded{49, 0x100, "Space"}, "Ctrl+Space"},
        {"Shift+Command+N", Key(45, Shift | Command, "N"), Recorded{45, 0x300, "N"},
         "Ctrl+Shift+N"},
        {"Command+n is upper-cased", Key(45, Command, "n"), Recorded{45, 0x100, "N"}, "Ctrl+N"},
        {"all four with K", Key(40, Control | Option | Shift | Command, "k"),
         Recorded{40, 0x1B00, "K"}, "Super+Ctrl+Alt+Shift+K"},
        {"Control alone", Key(40, Control, "k"), Recorded{40, 0x1000, "K"}, "Super+K"},
        {"no characters and no name", Key(0x32, Command, ""), Recorded{0x32, 0x100, "[50]"},
         "Ctrl+[50]"},
        {"no Mac key code passes", Key(0xFFFF, Command, ""), std::nullopt, UnusableKey},
        {"a letter without a Mac key code passes", Key(0xFFFF, Command, "\u00E9"), std::nullopt,
         UnusableKey},
        {"no Mac key code without Ctrl passes", Key(0xFFFF, 0, ""), std::nullopt, UnusableKey},
        {"simple case mapping keeps sharp s", Key(0x1B, Command, "\u00DF"),
         Recorded{0x1B, 0x100, "\u00DF"}, "Ctrl+\u00DF"},
        {"a colon", Key(0x29, Shift | Command, ":"), Recorded{0x29, 0x300, ":"}, "Ctrl+Shift+:"},
        {"Caps Lock and Function do not count", Key(40, CapsLock | Function | Command, "K"),
         Recorded{40, 0x100, "K"}, "Ctrl+K"},
        {"Option+Shift+K passes", Key(40, Option | Shift, "K"), std::nullopt, NeedsModifier},
        {"plain K passes", Key(40, 0, "k"), std::nullopt, NeedsModifier},
        {"plain F12 passes", Key(111, 0, ""), std::nullopt, NeedsModifier},
        {"Caps Lock is no Command", Key(40, CapsLock, "K"), std::nullopt, NeedsModifier},
        {"a modifier key passes and leaves the title", MacKeyEvent{0xFFFF, Command, "", true},
         std::nullopt, TypeShortcut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRecorder recorder;
        recorder.StartRecording();
        // True means the key passes to its target; false means the recorder consumed it.
        const bool passed = recorder.HandleKeyEvent(c.key);
        EXPECT_EQ(recorder.Title, c.title);
        if (c.recorded) {
            EXPECT_FALSE(passed);
            EXPECT_FALSE(recorder.IsRecording());
            EXPECT_EQ(recorder.CurrentTitle, c.title);
            EXPECT_EQ(recorder.Told, std::vector<Recorded>{*c.recorded});
            // A recorded key schedules exactly one stop.
            EXPECT_EQ(recorder.Stopped.size(), 1u);
        } else {
            EXPECT_TRUE(passed);
            EXPECT_TRUE(recorder.IsRecording());
            EXPECT_EQ(recorder.CurrentTitle, QStringLiteral("Ctrl+Alt+N"));
            EXPECT_TRUE(recorder.Told.empty());
            // A passing key neither reports nor schedules a stop, and recording goes on.
            EXPECT_TRUE(recorder.Stopped.empty());
        }
    }
}

// A key that types no character is labelled with the name a PC keyboard prints on it, and so is
// a keypad key whatever it types; a label an earlier version stored as the key code in brackets
// shows the same name.
TEST(HotkeyRecorder, KeysAreLabelledAsAPcKeyboardNamesThem)
{
    struct Case
    {
        quint32 code;
        const char* characters;
        const char* label;
    };
    const Case cases[] = {
        {111, "", "F12"},     {122, "", "F1"},         {90, "", "F20"},        {115, "", "Home"},
        {119, "", "End"},     {116, "", "Page Up"},    {121, "", "Page Down"}, {126, "", "Up"},
        {125, "", "Down"},    {123, "", "Left"},       {124, "", "Right"},     {36, "", "Return"},
        {48, "", "Tab"},      {117, "", "Delete"},     {51, "", "Backspace"},  {0x53, "1", "Num 1"},
        {0x53, "", "Num 1"},  {0x52, "", "Num 0"},     {0x5C, "9", "Num 9"},   {0x41, ".", "Num ."},
        {0x45, "+", "Num +"}, {0x4C, "", "Num Enter"}, {0x4E, "-", "Num -"},   {0x51, "=", "Num ="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeRecorder recorder;
        recorder.StartRecording();
        EXPECT_FALSE(
            recorder.HandleKeyEvent(Key(c.code, Shift | Command, QString::fromUtf8(c.characters))));
        const QString title = QStringLiteral("Ctrl+Shift+") + QString::fromUtf8(c.label);
        EXPECT_EQ(recorder.Title, title);
        const Recorded recorded(c.code, 0x300, QString::fromUtf8(c.label));
        EXPECT_EQ(recorder.Told, std::vector<Recorded>(1, recorded));
        // Formatting the bracketed code gives the same text, so a label stored as "[code]" shows
        // the PC name.
        EXPECT_EQ(HotkeyRecorder::FormatShortcut(0x300, QStringLiteral("[%1]").arg(c.code)), title);
    }
}

// A refused key leaves its reason in the button while the modifiers that came with it are let
// go; the next modifier pressed, or a key that makes the shortcut, replaces it.
TEST(HotkeyRecorder, ARefusedKeyShowsWhyUntilTheNextTry)
{
    FakeRecorder recorder;
    recorder.StartRecording();
    recorder.FlagsChanged(Command | Shift);
    // Key code 0xFFFF is refused and leaves the unusable-key reason.
    EXPECT_TRUE(recorder.HandleKeyEvent(Key(0xFFFF, Command | Shift, "")));
    EXPECT_EQ(recorder.Title, UnusableKey);
    for (const quint64 released : {Command, quint64(0)}) {
        // Letting go of Command, and then of every modifier, keeps the reason showing instead of
        // the prompt.
        EXPECT_TRUE(recorder.FlagsChanged(released));
        EXPECT_EQ(recorder.Title, UnusableKey);
    }
    EXPECT_TRUE(recorder.FlagsChanged(Option));
    // A newly pressed modifier replaces the reason with the live modifier title.
    EXPECT_EQ(recorder.Title, QStringLiteral("Alt + key"));
    EXPECT_TRUE(recorder.HandleKeyEvent(Key(40, Option, "k")));
    EXPECT_EQ(recorder.Title, NeedsModifier);
    EXPECT_TRUE(recorder.FlagsChanged(0));
    EXPECT_EQ(recorder.Title, NeedsModifier);
    EXPECT_TRUE(recorder.IsRecording());
    EXPECT_EQ(recorder.CurrentTitle, QStringLiteral("Ctrl+Alt+N"));

    EXPECT_TRUE(recorder.FlagsChanged(Option | Command));
    EXPECT_EQ(recorder.Title, QStringLiteral("Ctrl+Alt + key"));
    // Option with Command gives mask 0x900, written Ctrl+Alt, so K is recorded as Ctrl+Alt+K.
    EXPECT_FALSE(recorder.HandleKeyEvent(Key(40, Option | Command, "k")));
    EXPECT_EQ(recorder.Title, QStringLiteral("Ctrl+Alt+K"));

    // A cancel after a refusal shows the shortcut again.
    recorder.StartRecording();
    recorder.HandleKeyEvent(Key(40, 0, "k"));
    recorder.HandleKeyEvent(Key(53, 0, ""));
    // A plain k is refused, then key code 53 cancels, and the title goes back to the newly stored
    // Ctrl+Alt+K.
    EXPECT_EQ(recorder.Title, QStringLiteral("Ctrl+Alt+K"));
}

TEST(HotkeyRecorder, EscapeWithOrWithoutModifiersCancels)
{
    for (const quint64 flags : {quint64(0), Command, Control | Option | Shift | Command}) {
        FakeRecorder recorder;
        recorder.StartRecording();
        // Command is held before the key, yet code 53 still cancels with any flags instead of
        // being recorded.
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
    // Idle, keys pass and FlagsChanged reports that it did nothing.
    EXPECT_FALSE(recorder.FlagsChanged(Command));
    EXPECT_EQ(recorder.Title, QStringLiteral("Ctrl+Alt+N"));
    EXPECT_TRUE(recorder.Told.empty());

    // Between the stop and the posted removal of its monitor, keys pass.
    recorder.StartRecording();
    recorder.MouseDown();
    // MouseDown has stopped the session, but the monitor is removed only later, so this key must
    // pass rather than record.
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
    // Setting CurrentTitle does not stop the session; the cancel below shows the new value.
    recorder.CurrentTitle = QStringLiteral("Ctrl+K");
    EXPECT_TRUE(recorder.IsRecording());
    recorder.HandleKeyEvent(Key(53, 0, ""));
    EXPECT_EQ(recorder.Title, QStringLiteral("Ctrl+K"));
}
