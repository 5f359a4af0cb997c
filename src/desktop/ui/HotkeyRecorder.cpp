#include "desktop/ui/HotkeyRecorder.h"

#include <QStringList>
#include <array>
#include <utility>

namespace Vellumory::Desktop::UI {

using namespace Platform;

namespace {

// The modifiers by the names of the keys a PC keyboard has for them (Control is the Super
// key, Command is Ctrl, Option is Alt), in the order the menus write their shortcuts.
struct Modifier
{
    quint64 Flag;
    quint32 CarbonBit;
    const char* Name;
};

constexpr std::array Modifiers{
    Modifier{MacControlFlag, CarbonControlKey, "Super"},
    Modifier{MacCommandFlag, CarbonCmdKey, "Ctrl"},
    Modifier{MacOptionFlag, CarbonOptionKey, "Alt"},
    Modifier{MacShiftFlag, CarbonShiftKey, "Shift"},
};

// The names of the modifiers in the Carbon mask, joined by "+".
QString ModifierNames(quint32 modifiers)
{
    QStringList names;
    for (const Modifier& modifier : Modifiers)
        if (modifiers & modifier.CarbonBit)
            names.append(QString::fromLatin1(modifier.Name));
    return names.join(u'+');
}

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
    const QString names = ModifierNames(modifiers);
    return names.isEmpty() ? label : names + u'+' + label;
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
    const QString names = ModifierNames(NsModsToCarbonMods(modifierFlags));
    SetTitle(names.isEmpty() ? TypeShortcutTitle : names + QStringLiteral(" + key"));
    return true;
}

} // namespace Vellumory::Desktop::UI
