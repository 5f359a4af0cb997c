#include "platform/MacKeys.h"

#include "platform/x11/X11Keys.h"

#include <array>
#include <linux/input-event-codes.h>

namespace Vellumory::Platform {

namespace {

// One key: its Mac virtual key code, the Linux input code of its position, the Qt key that Qt
// reports for it under a US layout (with the keypad flag for keys of the numeric keypad), and the
// name a PC keyboard prints on it where that is no character it types. The key between the left
// Shift and Z of an ISO keyboard types different characters on every layout, so it is reached
// only by its position.
constexpr int NoQtKey = 0;

struct MacKey
{
    quint16 Code;
    quint16 Position;
    int QtKey;
    bool Keypad;
    const char* Name = nullptr;
};

constexpr std::array MacKeys{
    MacKey{0x00, KEY_A, Qt::Key_A, false},
    MacKey{0x01, KEY_S, Qt::Key_S, false},
    MacKey{0x02, KEY_D, Qt::Key_D, false},
    MacKey{0x03, KEY_F, Qt::Key_F, false},
    MacKey{0x04, KEY_H, Qt::Key_H, false},
    MacKey{0x05, KEY_G, Qt::Key_G, false},
    MacKey{0x06, KEY_Z, Qt::Key_Z, false},
    MacKey{0x07, KEY_X, Qt::Key_X, false},
    MacKey{0x08, KEY_C, Qt::Key_C, false},
    MacKey{0x09, KEY_V, Qt::Key_V, false},
    MacKey{0x0A, KEY_102ND, NoQtKey, false},
    MacKey{0x0B, KEY_B, Qt::Key_B, false},
    MacKey{0x0C, KEY_Q, Qt::Key_Q, false},
    MacKey{0x0D, KEY_W, Qt::Key_W, false},
    MacKey{0x0E, KEY_E, Qt::Key_E, false},
    MacKey{0x0F, KEY_R, Qt::Key_R, false},
    MacKey{0x10, KEY_Y, Qt::Key_Y, false},
    MacKey{0x11, KEY_T, Qt::Key_T, false},
    MacKey{0x12, KEY_1, Qt::Key_1, false},
    MacKey{0x13, KEY_2, Qt::Key_2, false},
    MacKey{0x14, KEY_3, Qt::Key_3, false},
    MacKey{0x15, KEY_4, Qt::Key_4, false},
    MacKey{0x16, KEY_6, Qt::Key_6, false},
    MacKey{0x17, KEY_5, Qt::Key_5, false},
    MacKey{0x18, KEY_EQUAL, Qt::Key_Equal, false},
    MacKey{0x19, KEY_9, Qt::Key_9, false},
    MacKey{0x1A, KEY_7, Qt::Key_7, false},
    MacKey{0x1B, KEY_MINUS, Qt::Key_Minus, false},
    MacKey{0x1C, KEY_8, Qt::Key_8, false},
    MacKey{0x1D, KEY_0, Qt::Key_0, false},
    MacKey{0x1E, KEY_RIGHTBRACE, Qt::Key_BracketRight, false},
    MacKey{0x1F, KEY_O, Qt::Key_O, false},
    MacKey{0x20, KEY_U, Qt::Key_U, false},
    MacKey{0x21, KEY_LEFTBRACE, Qt::Key_BracketLeft, false},
    MacKey{0x22, KEY_I, Qt::Key_I, false},
    MacKey{0x23, KEY_P, Qt::Key_P, false},
    MacKey{0x24, KEY_ENTER, Qt::Key_Return, false, "Return"},
    MacKey{0x25, KEY_L, Qt::Key_L, false},
    MacKey{0x26, KEY_J, Qt::Key_J, false},
    MacKey{0x27, KEY_APOSTROPHE, Qt::Key_Apostrophe, false},
    MacKey{0x28, KEY_K, Qt::Key_K, false},
    MacKey{0x29, KEY_SEMICOLON, Qt::Key_Semicolon, false},
    MacKey{0x2A, KEY_BACKSLASH, Qt::Key_Backslash, false},
    MacKey{0x2B, KEY_COMMA, Qt::Key_Comma, false},
    MacKey{0x2C, KEY_SLASH, Qt::Key_Slash, false},
    MacKey{0x2D, KEY_N, Qt::Key_N, false},
    MacKey{0x2E, KEY_M, Qt::Key_M, false},
    MacKey{0x2F, KEY_DOT, Qt::Key_Period, false},
    MacKey{0x30, KEY_TAB, Qt::Key_Tab, false, "Tab"},
    MacKey{0x31, KEY_SPACE, Qt::Key_Space, false},
    MacKey{0x32, KEY_GRAVE, Qt::Key_QuoteLeft, false},
    MacKey{0x33, KEY_BACKSPACE, Qt::Key_Backspace, false, "Backspace"},
    MacKey{0x35, KEY_ESC, Qt::Key_Escape, false},
    MacKey{0x40, KEY_F17, Qt::Key_F17, false, "F17"},
    MacKey{0x41, KEY_KPDOT, Qt::Key_Period, true, "Num ."},
    MacKey{0x43, KEY_KPASTERISK, Qt::Key_Asterisk, true, "Num *"},
    MacKey{0x45, KEY_KPPLUS, Qt::Key_Plus, true, "Num +"},
    MacKey{0x4B, KEY_KPSLASH, Qt::Key_Slash, true, "Num /"},
    MacKey{0x4C, KEY_KPENTER, Qt::Key_Enter, true, "Num Enter"},
    MacKey{0x4E, KEY_KPMINUS, Qt::Key_Minus, true, "Num -"},
    MacKey{0x4F, KEY_F18, Qt::Key_F18, false, "F18"},
    MacKey{0x50, KEY_F19, Qt::Key_F19, false, "F19"},
    MacKey{0x51, KEY_KPEQUAL, Qt::Key_Equal, true, "Num ="},
    MacKey{0x52, KEY_KP0, Qt::Key_0, true, "Num 0"},
    MacKey{0x53, KEY_KP1, Qt::Key_1, true, "Num 1"},
    MacKey{0x54, KEY_KP2, Qt::Key_2, true, "Num 2"},
    MacKey{0x55, KEY_KP3, Qt::Key_3, true, "Num 3"},
    MacKey{0x56, KEY_KP4, Qt::Key_4, true, "Num 4"},
    MacKey{0x57, KEY_KP5, Qt::Key_5, true, "Num 5"},
    MacKey{0x58, KEY_KP6, Qt::Key_6, true, "Num 6"},
    MacKey{0x59, KEY_KP7, Qt::Key_7, true, "Num 7"},
    MacKey{0x5A, KEY_F20, Qt::Key_F20, false, "F20"},
    MacKey{0x5B, KEY_KP8, Qt::Key_8, true, "Num 8"},
    MacKey{0x5C, KEY_KP9, Qt::Key_9, true, "Num 9"},
    MacKey{0x60, KEY_F5, Qt::Key_F5, false, "F5"},
    MacKey{0x61, KEY_F6, Qt::Key_F6, false, "F6"},
    MacKey{0x62, KEY_F7, Qt::Key_F7, false, "F7"},
    MacKey{0x63, KEY_F3, Qt::Key_F3, false, "F3"},
    MacKey{0x64, KEY_F8, Qt::Key_F8, false, "F8"},
    MacKey{0x65, KEY_F9, Qt::Key_F9, false, "F9"},
    MacKey{0x67, KEY_F11, Qt::Key_F11, false, "F11"},
    MacKey{0x69, KEY_F13, Qt::Key_F13, false, "F13"},
    MacKey{0x6A, KEY_F16, Qt::Key_F16, false, "F16"},
    MacKey{0x6B, KEY_F14, Qt::Key_F14, false, "F14"},
    MacKey{0x6D, KEY_F10, Qt::Key_F10, false, "F10"},
    MacKey{0x6F, KEY_F12, Qt::Key_F12, false, "F12"},
    MacKey{0x71, KEY_F15, Qt::Key_F15, false, "F15"},
    MacKey{0x73, KEY_HOME, Qt::Key_Home, false, "Home"},
    MacKey{0x74, KEY_PAGEUP, Qt::Key_PageUp, false, "Page Up"},
    MacKey{0x75, KEY_DELETE, Qt::Key_Delete, false, "Delete"},
    MacKey{0x76, KEY_F4, Qt::Key_F4, false, "F4"},
    MacKey{0x77, KEY_END, Qt::Key_End, false, "End"},
    MacKey{0x78, KEY_F2, Qt::Key_F2, false, "F2"},
    MacKey{0x79, KEY_PAGEDOWN, Qt::Key_PageDown, false, "Page Down"},
    MacKey{0x7A, KEY_F1, Qt::Key_F1, false, "F1"},
    MacKey{0x7B, KEY_LEFT, Qt::Key_Left, false, "Left"},
    MacKey{0x7C, KEY_RIGHT, Qt::Key_Right, false, "Right"},
    MacKey{0x7D, KEY_DOWN, Qt::Key_Down, false, "Down"},
    MacKey{0x7E, KEY_UP, Qt::Key_Up, false, "Up"},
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

const MacKey* FindCode(quint32 code)
{
    for (const MacKey& key : MacKeys) {
        if (key.Code == code) {
            return &key;
        }
    }
    return nullptr;
}

const MacKey* FindQtKey(int qtKey, bool keypad)
{
    if (qtKey == NoQtKey) {
        return nullptr;
    }
    for (const MacKey& key : MacKeys) {
        if (key.QtKey == qtKey && key.Keypad == keypad) {
            return &key;
        }
    }
    return nullptr;
}

// The Mac virtual key code of a Qt key as a US layout reports it, or none.
std::optional<quint16> MacKeyCodeOfQtKey(int qtKey, bool keypad)
{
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

// The Mac virtual key code of the keypad key an event from the window system comes from, whatever
// NumLock makes that key do; none for an event of another key or without a position.
std::optional<quint16> KeypadKeyCode(const QKeyEvent& event)
{
    if (!(event.modifiers() & Qt::KeypadModifier) || event.nativeScanCode() == 0) {
        return std::nullopt;
    }
    const std::optional<quint16> code = MacKeyCodeOfXKeyCode(event.nativeScanCode());
    if (!code || !FindCode(*code)->Keypad) {
        return std::nullopt;
    }
    return code;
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
    return MacModifierFlags(event.modifiers()) |
           (IsCapsLockOn(event.nativeModifiers()) ? MacCapsLockFlag : 0);
}

std::optional<quint16> MacKeyCode(const QKeyEvent& event)
{
    const std::optional<quint16> ofQtKey =
        MacKeyCodeOfQtKey(event.key(), event.modifiers() & Qt::KeypadModifier);
    // A key event from the window system names its key by the X keycode. A key that types a
    // character is the key at that position, whatever the layout puts there; a key with a
    // function of its own (Escape, the arrows, the function keys) is the key of that function, as
    // on a Mac, where a Caps Lock key set to act as Escape reports Escape's code. So is a keypad
    // key that moves the caret while NumLock is off. An event the application makes itself has
    // no keycode, and its Qt key stands for the key of a US layout.
    const bool functionKey = event.key() >= Qt::Key_Escape && ofQtKey;
    if (event.nativeScanCode() != 0 && !functionKey) {
        return MacKeyCodeOfXKeyCode(event.nativeScanCode());
    }
    return ofQtKey;
}

MacKeyEvent MacKeyEventOf(const QKeyEvent& event)
{
    MacKeyEvent mac;
    mac.KeyCode = KeypadKeyCode(event).value_or(MacKeyCode(event).value_or(NoMacKeyCode));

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

std::optional<quint16> KeyPositionOfMacKeyCode(quint32 macKeyCode)
{
    if (const MacKey* key = FindCode(macKeyCode)) {
        return key->Position;
    }
    return std::nullopt;
}

QString PcKeyName(quint32 macKeyCode)
{
    const MacKey* key = FindCode(macKeyCode);
    return key && key->Name ? QString::fromLatin1(key->Name) : QString();
}

std::optional<quint16> MacKeyCodeAtKeyPosition(quint32 position)
{
    for (const MacKey& key : MacKeys) {
        if (key.Position == position) {
            return key.Code;
        }
    }
    return std::nullopt;
}

} // namespace Vellumory::Platform
