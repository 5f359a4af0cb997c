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

// The label of a recorded key: the name a PC keyboard prints on it, else the characters it types.
QString Label(quint32 keyCode, const QString& characters)
{
    QString name = PcKeyName(keyCode);
    if (!name.isEmpty())
        return name;
    QString label = UpperCased(characters);
    if (label == QStringLiteral(" "))
        return QStringLiteral("Space");
    if (label.isEmpty())
        return QStringLiteral("[%1]").arg(keyCode);
    return label;
}

// Earlier versions labelled a key without a character by its key code in brackets ("[111]"); such
// a stored label shows as the key's name.
QString ShownLabel(const QString& label)
{
    if (label.size() < 3 || !label.startsWith(u'[') || !label.endsWith(u']'))
        return label;
    bool isNumber = false;
    const uint keyCode = QStringView(label).sliced(1, label.size() - 2).toUInt(&isNumber);
    const QString name = isNumber ? PcKeyName(keyCode) : QString();
    return name.isEmpty() ? label : name;
}

} // namespace

const QString HotkeyRecorder::TypeShortcutTitle = QStringLiteral("Type shortcut\u2026");
const QString HotkeyRecorder::NeedsModifierTitle = QStringLiteral("Needs Ctrl or Super");
const QString HotkeyRecorder::UnusableKeyTitle = QStringLiteral("Key can't be used");

QString HotkeyRecorder::FormatShortcut(quint32 modifiers, const QString& label)
{
    const QString names = ModifierNames(modifiers);
    const QString key = ShownLabel(label);
    return names.isEmpty() ? key : names + u'+' + key;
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
    showsRefusal_ = false;
    heldModifiers_ = 0;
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
    if (event.IsModifierKey)
        return true;
    // A key without a Mac key code has no position to grab. A refused key leaves its reason in
    // the title and recording goes on.
    if (event.KeyCode == NoMacKeyCode) {
        ShowRefusal(UnusableKeyTitle);
        return true;
    }
    if (!(event.ModifierFlags & (MacCommandFlag | MacControlFlag))) {
        ShowRefusal(NeedsModifierTitle);
        return true;
    }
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
    const quint32 held = NsModsToCarbonMods(modifierFlags);
    const bool pressed = (held & ~heldModifiers_) != 0;
    heldModifiers_ = held;
    // A refusal stays while the modifiers that came with the refused key are let go; the next
    // modifier pressed starts a new try.
    if (showsRefusal_ && !pressed)
        return true;
    showsRefusal_ = false;
    const QString names = ModifierNames(held);
    SetTitle(names.isEmpty() ? TypeShortcutTitle : names + QStringLiteral(" + key"));
    return true;
}

void HotkeyRecorder::ShowRefusal(const QString& reason)
{
    showsRefusal_ = true;
    SetTitle(reason);
}

} // namespace Vellumory::Desktop::UI
