#pragma once

// The logic of the shortcut recorder, free of widgets: the key names and labels it shows, the
// modifier flags of a key event as a Carbon mask, and its two states (idle, recording). The
// button that shows it supplies the few platform steps through the virtual members.

#include "platform/EventMonitor.h"
#include "platform/MacKeys.h"

#include <QString>
#include <functional>
#include <optional>

namespace Vellumory::Desktop::UI {

class HotkeyRecorder
{
public:
    using HotkeyChanged =
        std::function<void(quint32 keyCode, quint32 modifiers, const QString& label)>;

    // The title while recording with no modifier held.
    static const QString TypeShortcutTitle;
    // The title after a key that cannot make a shortcut, while recording goes on: one without
    // Ctrl or Super, and one a Mac keyboard lacks (Insert, Pause, Print).
    static const QString NeedsModifierTitle;
    static const QString UnusableKeyTitle;

    virtual ~HotkeyRecorder() = default;

    // The PC names of the modifiers in the Carbon mask and the label, joined by "+": Super,
    // Ctrl, Alt and Shift in that order, as in "Ctrl+Alt+N" for 0x900 and "N". A label of an
    // earlier version, the key code in brackets, shows as the key's name: "[111]" as "F12".
    static QString FormatShortcut(quint32 modifiers, const QString& label);
    // The Carbon mask of the Control, Option, Shift and Command flags of a key event; every
    // other flag (Caps Lock, Function, keypad) is left out.
    static quint32 NsModsToCarbonMods(quint64 modifierFlags);

    // Shows "Type shortcut…", takes the keyboard focus and watches the application's key-downs.
    void StartRecording();
    // Back to idle; a cancel shows CurrentTitle again. The watch ends on a later turn.
    void StopRecording(bool cancelled);
    // One key-down of the application: true lets it through, false swallows it. While
    // recording, Escape cancels and a key with a Mac key code and Command or Control becomes
    // the new shortcut, labelled with the key's PC name or else its character; another key
    // but a modifier shows why it was refused.
    bool HandleKeyEvent(const Platform::MacKeyEvent& event);
    // A click starts recording, or cancels it.
    void MouseDown();
    // The held modifiers changed. While recording the title follows them ("Ctrl+Alt + key"),
    // except that letting go of modifiers leaves a refusal's reason; false when idle, where the
    // button's own handling applies.
    bool FlagsChanged(quint64 modifierFlags);

    bool IsRecording() const { return isRecording_; }

    // The display text of the current shortcut, shown again when recording is cancelled.
    QString CurrentTitle;
    // Told each recorded shortcut: Mac key code, Carbon modifier mask, label.
    HotkeyChanged OnHotkeyChanged;

protected:
    using KeyMonitor = Platform::EventMonitor::Token;

    virtual void SetTitle(const QString& title) = 0;
    // Gives the button the keyboard focus in its window, so it sees the modifier changes.
    virtual void MakeFirstResponder() = 0;
    // Starts handing each key-down of the application to HandleKeyEvent.
    virtual KeyMonitor AddKeyMonitor() = 0;
    // Recording has stopped: on a later turn of the event loop, removes the monitor (when there
    // is one) and gives the focus to the window's content.
    virtual void ScheduleStopSteps(std::optional<KeyMonitor> monitor) = 0;

private:
    void ShowRefusal(const QString& reason);

    bool isRecording_ = false;
    // The title tells why the last key was refused.
    bool showsRefusal_ = false;
    // The Carbon mask of the modifiers held at the last change while recording.
    quint32 heldModifiers_ = 0;
    std::optional<KeyMonitor> keyMonitor_;
};

} // namespace Vellumory::Desktop::UI
