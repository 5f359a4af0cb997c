/*
 * Translates between Mac virtual key codes and X keycodes through the key's position, and between
 * Carbon and X modifier masks through one table that is read in both directions.
 */
#include "platform/x11/X11Keys.h"

#include "platform/MacKeys.h"

#include <array>
#include <xcb/xproto.h>

namespace Vellumory::Platform {

namespace {

// The X keycode of a key is its Linux input code plus this.
constexpr quint32 XKeyCodeOffset = 8;

// Each Carbon modifier with the X modifier that stands for it.
struct ModifierPair
{
    quint32 Carbon;
    quint16 X;
};

constexpr std::array ModifierPairs{
    ModifierPair{CarbonCmdKey, XCB_MOD_MASK_CONTROL},
    ModifierPair{CarbonShiftKey, XCB_MOD_MASK_SHIFT},
    ModifierPair{CarbonOptionKey, XCB_MOD_MASK_1},
    ModifierPair{CarbonControlKey, XCB_MOD_MASK_4},
};

} // namespace

std::optional<quint8> XKeyCodeOfMacKeyCode(quint32 macKeyCode)
{
    const std::optional<quint16> position = KeyPositionOfMacKeyCode(macKeyCode);
    // Positions above 247 have no one-byte keycode. For example, position 250 plus 8 is 258, which
    // is over 0xFF, so the result is none.
    if (!position || *position + XKeyCodeOffset > 0xFF) {
        return std::nullopt;
    }
    return quint8(*position + XKeyCodeOffset);
}

std::optional<quint16> MacKeyCodeOfXKeyCode(quint32 xKeyCode)
{
    // Keycodes below 8 name no position. Without this check, the unsigned subtraction would wrap
    // to a huge position.
    if (xKeyCode < XKeyCodeOffset) {
        return std::nullopt;
    }
    return MacKeyCodeAtKeyPosition(xKeyCode - XKeyCodeOffset);
}

bool IsCapsLockOn(quint32 xState)
{
    return xState & XCB_MOD_MASK_LOCK;
}

quint16 XModifierMask(quint32 carbonMask)
{
    quint16 mask = 0;
    // Each Carbon bit that is set adds its X bit. Carbon bits without a pair add nothing, so for
    // example Cmd with Shift gives Control with Shift.
    for (const ModifierPair& pair : ModifierPairs) {
        if (carbonMask & pair.Carbon) {
            mask |= pair.X;
        }
    }
    return mask;
}

quint32 CarbonModifierMask(quint16 xMask)
{
    quint32 mask = 0;
    for (const ModifierPair& pair : ModifierPairs) {
        if (xMask & pair.X) {
            mask |= pair.Carbon;
        }
    }
    return mask;
}

} // namespace Vellumory::Platform
