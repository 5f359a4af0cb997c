#pragma once

// Keys and modifiers as the X server names them. An X keycode names a key's position on every
// XKB keyboard: the Linux input code of that position plus 8, whatever the layout types there,
// so the global shortcut is grabbed by the keycode and never through the key's symbol.

#include <QtGlobal>
#include <optional>

namespace Vellumory::Platform {

// The X keycode of the key at the position a Mac virtual key code names, or none for a code
// outside the table.
std::optional<quint8> XKeyCodeOfMacKeyCode(quint32 macKeyCode);

// The Mac virtual key code of the key an X keycode names, or none for a key a Mac keyboard lacks.
std::optional<quint16> MacKeyCodeOfXKeyCode(quint32 xKeyCode);

// Caps Lock is on in a key event's X modifier state.
bool IsCapsLockOn(quint32 xState);

// X modifier mask of a Carbon mask: Command is Control, Option is Mod1, Control is Mod4 (Super),
// Shift is Shift. Bits outside the four Carbon modifiers are dropped.
quint16 XModifierMask(quint32 carbonMask);

// Carbon mask of an X modifier mask; the inverse of XModifierMask on the four modifiers.
quint32 CarbonModifierMask(quint16 xMask);

} // namespace Vellumory::Platform
