#include "platform/MacKeys.h"

#include <X11/keysym.h>
#include <array>
#include <xcb/xproto.h>

namespace Vellumory::Platform {

namespace {

// One key: its Mac virtual key code, the X keysym that stands for it, and the Qt key that Qt
// reports for it (with the keypad flag for keys of the numeric keypad).
struct MacKey
{
    quint16 Code;
    quint32 KeySym;
    int QtKey;
    bool Keypad;
};

constexpr std::array MacKeys{
    MacKey{0x00, XK_a, Qt::Key_A, false},
    MacKey{0x01, XK_s, Qt::Key_S, false},
    MacKey{0x02, XK_d, Qt::Key_D, false},
    MacKey{0x03, XK_f, Qt::Key_F, false},
    MacKey{0x04, XK_h, Qt::Key_H, false},
    MacKey{0x05, XK_g, Qt::Key_G, false},
    MacKey{0x06, XK_z, Qt::Key_Z, false},
    MacKey{0x07, XK_x, Qt::Key_X, false},
    MacKey{0x08, XK_c, Qt::Key_C, false},
    MacKey{0x09, XK_v, Qt::Key_V, false},
    MacKey{0x0B, XK_b, Qt::Key_B, false},
    MacKey{0x0C, XK_q, Qt::Key_Q, false},
    MacKey{0x0D, XK_w, Qt::Key_W, false},
    MacKey{0x0E, XK_e, Qt::Key_E, false},
    MacKey{0x0F, XK_r, Qt::Key_R, false},
    MacKey{0x10, XK_y, Qt::Key_Y, false},
    MacKey{0x11, XK_t, Qt::Key_T, false},
    MacKey{0x12, XK_1, Qt::Key_1, false},
    MacKey{0x13, XK_2, Qt::Key_2, false},
    MacKey{0x14, XK_3, Qt::Key_3, false},
    MacKey{0x15, XK_4, Qt::Key_4, false},
    MacKey{0x16, XK_6, Qt::Key_6, false},
    MacKey{0x17, XK_5, Qt::Key_5, false},
    MacKey{0x18, XK_equal, Qt::Key_Equal, false},
    MacKey{0x19, XK_9, Qt::Key_9, false},
    MacKey{0x1A, XK_7, Qt::Key_7, false},
    MacKey{0x1B, XK_minus, Qt::Key_Minus, false},
    MacKey{0x1C, XK_8, Qt::Key_8, false},
    MacKey{0x1D, XK_0, Qt::Key_0, false},
    MacKey{0x1E, XK_bracketright, Qt::Key_BracketRight, false},
    MacKey{0x1F, XK_o, Qt::Key_O, false},
    MacKey{0x20, XK_u, Qt::Key_U, false},
    MacKey{0x21, XK_bracketleft, Qt::Key_BracketLeft, false},
    MacKey{0x22, XK_i, Qt::Key_I, false},
    MacKey{0x23, XK_p, Qt::Key_P, false},
    MacKey{0x24, XK_Return, Qt::Key_Return, false},
    MacKey{0x25, XK_l, Qt::Key_L, false},
    MacKey{0x26, XK_j, Qt::Key_J, false},
    MacKey{0x27, XK_apostrophe, Qt::Key_Apostrophe, false},
    MacKey{0x28, XK_k, Qt::Key_K, false},
    MacKey{0x29, XK_semicolon, Qt::Key_Semicolon, false},
    MacKey{0x2A, XK_backslash, Qt::Key_Backslash, false},
    MacKey{0x2B, XK_comma, Qt::Key_Comma, false},
    MacKey{0x2C, XK_slash, Qt::Key_Slash, false},
    MacKey{0x2D, XK_n, Qt::Key_N, false},
    MacKey{0x2E, XK_m, Qt::Key_M, false},
    MacKey{0x2F, XK_period, Qt::Key_Period, false},
    MacKey{0x30, XK_Tab, Qt::Key_Tab, false},
    MacKey{0x31, XK_space, Qt::Key_Space, false},
    MacKey{0x32, XK_grave, Qt::Key_QuoteLeft, false},
    MacKey{0x33, XK_BackSpace, Qt::Key_Backspace, false},
    MacKey{0x35, XK_Escape, Qt::Key_Escape, false},
    MacKey{0x40, XK_F17, Qt::Key_F17, false},
    MacKey{0x41, XK_KP_Decimal, Qt::Key_Period, true},
    MacKey{0x43, XK_KP_Multiply, Qt::Key_Asterisk, true},
    MacKey{0x45, XK_KP_Add, Qt::Key_Plus, true},
    MacKey{0x47, XK_Clear, Qt::Key_Clear, true},
    MacKey{0x4B, XK_KP_Divide, Qt::Key_Slash, true},
    MacKey{0x4C, XK_KP_Enter, Qt::Key_Enter, true},
    MacKey{0x4E, XK_KP_Subtract, Qt::Key_Minus, true},
    MacKey{0x4F, XK_F18, Qt::Key_F18, false},
    MacKey{0x50, XK_F19, Qt::Key_F19, false},
    MacKey{0x51, XK_KP_Equal, Qt::Key_Equal, true},
    MacKey{0x52, XK_KP_0, Qt::Key_0, true},
    MacKey{0x53, XK_KP_1, Qt::Key_1, true},
    MacKey{0x54, XK_KP_2, Qt::Key_2, true},
    MacKey{0x55, XK_KP_3, Qt::Key_3, true},
    MacKey{0x56, XK_KP_4, Qt::Key_4, true},
    MacKey{0x57, XK_KP_5, Qt::Key_5, true},
    MacKey{0x58, XK_KP_6, Qt::Key_6, true},
    MacKey{0x59, XK_KP_7, Qt::Key_7, true},
    MacKey{0x5A, XK_F20, Qt::Key_F20, false},
    MacKey{0x5B, XK_KP_8, Qt::Key_8, true},
    MacKey{0x5C, XK_KP_9, Qt::Key_9, true},
    MacKey{0x60, XK_F5, Qt::Key_F5, false},
    MacKey{0x61, XK_F6, Qt::Key_F6, false},
    MacKey{0x62, XK_F7, Qt::Key_F7, false},
    MacKey{0x63, XK_F3, Qt::Key_F3, false},
    MacKey{0x64, XK_F8, Qt::Key_F8, false},
    MacKey{0x65, XK_F9, Qt::Key_F9, false},
    MacKey{0x67, XK_F11, Qt::Key_F11, false},
    MacKey{0x69, XK_F13, Qt::Key_F13, false},
    MacKey{0x6A, XK_F16, Qt::Key_F16, false},
    MacKey{0x6B, XK_F14, Qt::Key_F14, false},
    MacKey{0x6D, XK_F10, Qt::Key_F10, false},
    MacKey{0x6F, XK_F12, Qt::Key_F12, false},
    MacKey{0x71, XK_F15, Qt::Key_F15, false},
    MacKey{0x73, XK_Home, Qt::Key_Home, false},
    MacKey{0x74, XK_Prior, Qt::Key_PageUp, false},
    MacKey{0x75, XK_Delete, Qt::Key_Delete, false},
    MacKey{0x76, XK_F4, Qt::Key_F4, false},
    MacKey{0x77, XK_End, Qt::Key_End, false},
    MacKey{0x78, XK_F2, Qt::Key_F2, false},
    MacKey{0x79, XK_Next, Qt::Key_PageDown, false},
    MacKey{0x7A, XK_F1, Qt::Key_F1, false},
    MacKey{0x7B, XK_Left, Qt::Key_Left, false},
    MacKey{0x7C, XK_Right, Qt::Key_Right, false},
    MacKey{0x7D, XK_Down, Qt::Key_Down, false},
    MacKey{0x7E, XK_Up, Qt::Key_Up, false},
};

// Qt reports the shifted symbol of a key while Shift is held; these are the keys of the US layout
// that carry them, so Shift+1 is still the 1 key. Shift+Tab comes as Backtab.
struct ShiftedKey
{
    int QtKey;
    quint16 Code;
};

constexpr std::array ShiftedKeys{
    ShiftedKey{Qt::Key_Exclam, 0x12},     ShiftedKey{Qt::Key_At, 0x13},
    ShiftedKey{Qt::Key_NumberSign, 0x14}, ShiftedKey{Qt::Key_Dollar, 0x15},
    ShiftedKey{Qt::Key_Percent, 0x17},    ShiftedKey{Qt::Key_AsciiCircum, 0x16},
    ShiftedKey{Qt::Key_Ampersand, 0x1A},  ShiftedKey{Qt::Key_Asterisk, 0x1C},
    ShiftedKey{Qt::Key_ParenLeft, 0x19},  ShiftedKey{Qt::Key_ParenRight, 0x1D},
    ShiftedKey{Qt::Key_Underscore, 0x1B}, ShiftedKey{Qt::Key_Plus, 0x18},
    ShiftedKey{Qt::Key_BraceLeft, 0x21},  ShiftedKey{Qt::Key_BraceRight, 0x1E},
    ShiftedKey{Qt::Key_Bar, 0x2A},        ShiftedKey{Qt::Key_Colon, 0x29},
    ShiftedKey{Qt::Key_QuoteDbl, 0x27},   ShiftedKey{Qt::Key_Less, 0x2B},
    ShiftedKey{Qt::Key_Greater, 0x2F},    ShiftedKey{Qt::Key_Question, 0x2C},
    ShiftedKey{Qt::Key_AsciiTilde, 0x32}, ShiftedKey{Qt::Key_Backtab, 0x30},
};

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

// The modifier that a modifier key sets while it is held, or none for another key.
Qt::KeyboardModifiers ModifierOfKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

const MacKey* FindQtKey(int qtKey, bool keypad)
{
    for (const MacKey& key : MacKeys) {
        if (key.QtKey == qtKey && key.Keypad == keypad) {
            return &key;
        }
    }
    return nullptr;
}

} // namespace

quint64 MacModifierFlags(Qt::KeyboardModifiers mods)
{
    quint64 flags = 0;
    if (mods & Qt::ShiftModifier) {
        flags |= MacShiftFlag;
    }
    if (mods & Qt::MetaModifier) {
        flags |= MacControlFlag;
    }
    if (mods & Qt::AltModifier) {
        flags |= MacOptionFlag;
    }
    if (mods & Qt::ControlModifier) {
        flags |= MacCommandFlag;
    }
    return flags;
}

quint64 MacModifierFlags(const QKeyEvent& event)
{
    const bool capsLock = event.nativeModifiers() & XCB_MOD_MASK_LOCK;
    return MacModifierFlags(event.modifiers()) | (capsLock ? MacCapsLockFlag : 0);
}

std::optional<quint16> MacKeyCode(const QKeyEvent& event)
{
    const int qtKey = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (const MacKey* key = FindQtKey(qtKey, keypad)) {
        return key->Code;
    }
    for (const ShiftedKey& shifted : ShiftedKeys) {
        if (shifted.QtKey == qtKey) {
            return shifted.Code;
        }
    }
    // A keypad key without its own Mac code (Home, arrows and so on while NumLock is off) is the
    // main key of the same name; a keypad key reported without the keypad flag is its keypad key.
    if (const MacKey* key = FindQtKey(qtKey, !keypad)) {
        return key->Code;
    }
    return std::nullopt;
}

MacKeyEvent MacKeyEventOf(const QKeyEvent& event)
{
    MacKeyEvent mac;
    mac.KeyCode = MacKeyCode(event).value_or(NoMacKeyCode);

    // The platform reports a modifier key's own modifier in its press on some systems and not
    // on others; the state after the event is the same everywhere.
    Qt::KeyboardModifiers modifiers = event.modifiers();
    const Qt::KeyboardModifiers own = ModifierOfKey(event.key());
    mac.IsModifierKey = own != Qt::NoModifier;
    if (event.type() == QEvent::KeyRelease) {
        modifiers &= ~own;
    } else {
        modifiers |= own;
    }
    mac.ModifierFlags = MacModifierFlags(modifiers) | (MacModifierFlags(event) & MacCapsLockFlag);

    // Qt names a key that types a character by that character's code point (upper case for
    // letters, the shifted symbol while Shift is held); its text is no help, since Ctrl turns
    // letters into control characters.
    const int key = event.key();
    if (key > 0 && key < Qt::Key_Escape && QChar::isPrint(char32_t(key))) {
        const char32_t character = char32_t(key);
        mac.CharactersIgnoringModifiers = QString::fromUcs4(&character, 1);
    }
    return mac;
}

std::optional<quint32> KeySymForMacKeyCode(quint32 macKeyCode)
{
    for (const MacKey& key : MacKeys) {
        if (key.Code == macKeyCode) {
            return key.KeySym;
        }
    }
    return std::nullopt;
}

quint16 XModifierMask(quint32 carbonMask)
{
    quint16 mask = 0;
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
