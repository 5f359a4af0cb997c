#include "desktop/ui/HotkeyRecorder.h"

#include <array>
#include <utility>

namespace Vellumory::Desktop::UI {

using namespace Platform;

namespace {

// The modifiers in the order their glyphs are written.
struct Modifier
{
    quint64 Flag;
    quint32 CarbonBit;
    char16_t Glyph;
};

constexpr std::array Modifiers{
    Modifier{MacControlFlag, CarbonControlKey, u'\u2303'},
    Modifier{MacOptionFlag, CarbonOptionKey, u'\u2325'},
    Modifier{MacShiftFlag, CarbonShiftKey, u'\u21E7'},
    Modifier{MacCommandFlag, CarbonCmdKey, u'\u2318'},
};

// Each character by its simple upper-case mapping, whatever the user's language.
QString UpperCased(const QString& text)
{
    QString upper;
    for (const uint character : text.toUcs4()) {
        const char32_t mapped = QChar::toUpper(char32_t(character));
        upper += QString::fromUcs4(&mapped, 1);
    }
    return upper;
}

QString Label(quint32 keyCode, const QString& characters)
{
    QString label = UpperCased(characters);
    if (label == QStringLiteral(" "))
        return QStringLiteral("Space");
    if (label.isEmpty())
        return QStringLiteral("[%1]").arg(keyCode);
    return label;
}

} // namespace

const QString HotkeyRecorder::TypeShortcutTitle = QStringLiteral("Type shortcut\u2026");

QString HotkeyRecorder::FormatShortcut(quint32 modifiers, const QString& label)
{
    QString text;
    for (const Modifier& modifier : Modifiers)
        if (modifiers & modifier.CarbonBit)
            text += QChar(modifier.Glyph);
    return text + label;
}

quint32 HotkeyRecorder::NsModsToCarbonMods(quint64 modifierFlags)
{
    quint32 mask = 0;
    for (const Modifier& modifier : Modifiers)
        if (modifierFlags & modifier.Flag)
            mask |= modifier.CarbonBit;
    return mask;
}

void HotkeyRecorder::StartRecording()
{
    isRecording_ = true;
    SetTitle(TypeShortcutTitle);
    MakeFirstResponder();
    keyMonitor_ = AddKeyMonitor();
}

void HotkeyRecorder::StopRecording(bool cancelled)
{
    isRecording_ = false;
    if (cancelled)
        SetTitle(CurrentTitle);
    ScheduleStopSteps(std::exchange(keyMonitor_, std::nullopt));
}

bool HotkeyRecorder::HandleKeyEvent(const MacKeyEvent& event)
{
    if (!isRecording_)
        return true;
    if (event.KeyCode == MacEscapeKeyCode) {
        StopRecording(true);
        return false;
    }
    // A key without a Mac key code has no position to grab.
    if (event.KeyCode == NoMacKeyCode || !(event.ModifierFlags & (MacCommandFlag | MacControlFlag)))
        return true;
    const quint32 modifiers = NsModsToCarbonMods(event.ModifierFlags);
    const QString label = Label(event.KeyCode, event.CharactersIgnoringModifiers);
    CurrentTitle = FormatShortcut(modifiers, label);
    SetTitle(CurrentTitle);
    StopRecording(false);
    if (OnHotkeyChanged)
        OnHotkeyChanged(event.KeyCode, modifiers, label);
    return false;
}

void HotkeyRecorder::MouseDown()
{
    if (isRecording_)
        StopRecording(true);
    else
        StartRecording();
}

bool HotkeyRecorder::FlagsChanged(quint64 modifierFlags)
{
    if (!isRecording_)
        return false;
    const QString glyphs = FormatShortcut(NsModsToCarbonMods(modifierFlags), QString());
    SetTitle(glyphs.isEmpty() ? TypeShortcutTitle : glyphs + QStringLiteral(" + key"));
    return true;
}

} // namespace Vellumory::Desktop::UI
