#pragma once

// The key numbers the application stores and shows: Mac virtual key codes, NSEvent modifier flags
// and Carbon modifier masks. This is the one place where a Qt key event becomes those numbers.
// A Mac key code names where a key sits on the keyboard, whatever character the layout puts
// there; here positions are named by their Linux input event codes (KEY_A is the key that types
// "a" on a US layout, "q" on a French one).

#include <QKeyEvent>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace Vellumory::Platform {

// NSEvent modifier flag bits.
inline constexpr quint64 MacCapsLockFlag = quint64(1) << 16;
inline constexpr quint64 MacShiftFlag = quint64(1) << 17;
inline constexpr quint64 MacControlFlag = quint64(1) << 18;
inline constexpr quint64 MacOptionFlag = quint64(1) << 19;
inline constexpr quint64 MacCommandFlag = quint64(1) << 20;

// Carbon modifier mask bits.
inline constexpr quint32 CarbonCmdKey = 0x100;
inline constexpr quint32 CarbonShiftKey = 0x200;
inline constexpr quint32 CarbonOptionKey = 0x800;
inline constexpr quint32 CarbonControlKey = 0x1000;

// NSEvent modifier flags of Qt's modifiers as Qt maps a Mac keyboard: Ctrl is Command, Alt is
// Option, Meta (Super) is Control, Shift is Shift. Other modifiers are left out.
quint64 MacModifierFlags(Qt::KeyboardModifiers mods);

// NSEvent modifier flags of a key event: its modifiers as above, and Caps Lock while the lock is
// on, which Qt reports only in the event's native X key state.
quint64 MacModifierFlags(const QKeyEvent& event);

// The Mac virtual key code of the key the event carries, or none for a key without one: for a key
// that types a character, the key at the event's position when the window system tells it; for
// a key with a function of its own, and for an event without a position, the key of its Qt key.
std::optional<quint16> MacKeyCode(const QKeyEvent& event);

// The Escape key.
inline constexpr quint16 MacEscapeKeyCode = 53;

// The key code given to a key that has no Mac virtual key code; no key of the table has it.
inline constexpr quint16 NoMacKeyCode = 0xFFFF;

// A key event as a Mac key event carries it.
struct MacKeyEvent
{
    // The Mac virtual key code of the key pressed, NoMacKeyCode for a key without one: that of
    // MacKeyCode, except that a key of the numeric keypad is that keypad key also while NumLock
    // is off and the key moves the caret.
    quint32 KeyCode = NoMacKeyCode;
    // The NSEvent modifier flags once the event has happened: the press or release of a
    // modifier key itself counts.
    quint64 ModifierFlags = 0;
    // The character the key types regardless of Ctrl, Alt and Super (Shift still counts, and
    // letters come in upper case); empty for a key that types no printable character.
    QString CharactersIgnoringModifiers;
    // A modifier key went down or up: what a Mac reports as a change of the modifier flags.
    bool IsModifierKey = false;
};

MacKeyEvent MacKeyEventOf(const QKeyEvent& event);

// The position of the key a Mac virtual key code names, or none for a code outside the table.
std::optional<quint16> KeyPositionOfMacKeyCode(quint32 macKeyCode);

// The Mac virtual key code of the key at a position, or none where a Mac keyboard has no key.
std::optional<quint16> MacKeyCodeAtKeyPosition(quint32 position);

// The name a PC keyboard prints on the key a Mac virtual key code names, where that is no
// character the key types: "F12", "Home", "Return", "Page Up", "Num 1" for the keypad's 1. Empty
// for a key named by its character, and for a code outside the table.
QString PcKeyName(quint32 macKeyCode);

} // namespace Vellumory::Platform
