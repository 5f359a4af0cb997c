#include "platform/MacKeys.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <set>
#include <vector>
#include <xcb/xproto.h>

using namespace Vellumory::Platform;

namespace {

std::optional<quint16> CodeOf(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QKeyEvent event(QEvent::KeyPress, qtKey, modifiers);
    return MacKeyCode(event);
}

} // namespace

TEST(MacKeys, KeyEventsBecomeMacKeyCodes)
{
    struct Case
    {
        int QtKey;
        Qt::KeyboardModifiers Modifiers;
        std::optional<quint16> Code;
    };
    const Case cases[] = {
        {Qt::Key_N, Qt::NoModifier, 45},
        {Qt::Key_N, Qt::ControlModifier | Qt::AltModifier, 45},
        {Qt::Key_A, Qt::NoModifier, 0x00},
        {Qt::Key_Z, Qt::ShiftModifier, 0x06},
        {Qt::Key_1, Qt::NoModifier, 0x12},
        // Shift turns the key's symbol into the shifted one; it is still the same key.
        {Qt::Key_Exclam, Qt::ShiftModifier, 0x12},
        {Qt::Key_ParenRight, Qt::ShiftModifier, 0x1D},
        {Qt::Key_Plus, Qt::ShiftModifier, 0x18},
        {Qt::Key_Question, Qt::ShiftModifier, 0x2C},
        {Qt::Key_AsciiTilde, Qt::ShiftModifier, 0x32},
        {Qt::Key_QuoteLeft, Qt::NoModifier, 0x32},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0x30},
        {Qt::Key_Tab, Qt::NoModifier, 0x30},
        {Qt::Key_Space, Qt::NoModifier, 0x31},
        {Qt::Key_Return, Qt::NoModifier, 0x24},
        {Qt::Key_Escape, Qt::NoModifier, 0x35},
        {Qt::Key_Backspace, Qt::NoModifier, 0x33},
        {Qt::Key_Delete, Qt::NoModifier, 0x75},
        {Qt::Key_Left, Qt::NoModifier, 0x7B},
        {Qt::Key_Up, Qt::NoModifier, 0x7E},
        {Qt::Key_Home, Qt::NoModifier, 0x73},
        {Qt::Key_PageDown, Qt::NoModifier, 0x79},
        {Qt::Key_F1, Qt::NoModifier, 0x7A},
        {Qt::Key_F20, Qt::NoModifier, 0x5A},
        // The keypad has codes of its own.
        {Qt::Key_1, Qt::KeypadModifier, 0x53},
        {Qt::Key_Plus, Qt::KeypadModifier, 0x45},
        {Qt::Key_Slash, Qt::KeypadModifier, 0x4B},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x4C},
        {Qt::Key_Enter, Qt::NoModifier, 0x4C},
        // With NumLock off the keypad reports navigation keys: those of the main block.
        {Qt::Key_End, Qt::KeypadModifier, 0x77},
        {Qt::Key_Shift, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Control, Qt::ControlModifier, std::nullopt},
        {Qt::Key_unknown, Qt::NoModifier, std::nullopt},
        {0x043D, Qt::NoModifier, std::nullopt}, // Cyrillic en
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodeOf(c.QtKey, c.Modifiers), c.Code) << "Qt key " << std::hex << c.QtKey;
    }
}

// An event without a native key (one the application makes itself) is the key its Qt key names
// on a US layout: that key's code leads to its position, and no two keys share a code.
TEST(MacKeys, EveryQtKeyLeadsToThePositionOfItsKey)
{
    struct Group
    {
        int FirstQtKey;
        Qt::KeyboardModifiers Modifiers;
        std::vector<quint16> Positions;
    };
    const Group groups[] = {
        {Qt::Key_A, Qt::NoModifier, {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                     KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                     KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z}},
        {Qt::Key_0,
         Qt::NoModifier,
         {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9}},
        {Qt::Key_F1, Qt::NoModifier, {KEY_F1,  KEY_F2,  KEY_F3,  KEY_F4,  KEY_F5,  KEY_F6,  KEY_F7,
                                      KEY_F8,  KEY_F9,  KEY_F10, KEY_F11, KEY_F12, KEY_F13, KEY_F14,
                                      KEY_F15, KEY_F16, KEY_F17, KEY_F18, KEY_F19, KEY_F20}},
        {Qt::Key_0,
         Qt::KeypadModifier,
         {KEY_KP0, KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4, KEY_KP5, KEY_KP6, KEY_KP7, KEY_KP8,
          KEY_KP9}},
        {Qt::Key_Space, Qt::NoModifier, {KEY_SPACE}},
        {Qt::Key_Return, Qt::NoModifier, {KEY_ENTER}},
        {Qt::Key_Tab, Qt::NoModifier, {KEY_TAB}},
        {Qt::Key_Escape, Qt::NoModifier, {KEY_ESC}},
        {Qt::Key_Backspace, Qt::NoModifier, {KEY_BACKSPACE}},
        {Qt::Key_Delete, Qt::NoModifier, {KEY_DELETE}},
        {Qt::Key_Minus, Qt::NoModifier, {KEY_MINUS}},
        {Qt::Key_Equal, Qt::NoModifier, {KEY_EQUAL}},
        {Qt::Key_BracketLeft, Qt::NoModifier, {KEY_LEFTBRACE}},
        {Qt::Key_BracketRight, Qt::NoModifier, {KEY_RIGHTBRACE}},
        {Qt::Key_Apostrophe, Qt::NoModifier, {KEY_APOSTROPHE}},
        {Qt::Key_Backslash, Qt::NoModifier, {KEY_BACKSLASH}},
        {Qt::Key_Comma, Qt::NoModifier, {KEY_COMMA}},
        {Qt::Key_Period, Qt::NoModifier, {KEY_DOT}},
        {Qt::Key_Slash, Qt::NoModifier, {KEY_SLASH}},
        {Qt::Key_QuoteLeft, Qt::NoModifier, {KEY_GRAVE}},
        {Qt::Key_Semicolon, Qt::NoModifier, {KEY_SEMICOLON}},
        {Qt::Key_Left, Qt::NoModifier, {KEY_LEFT}},
        {Qt::Key_Right, Qt::NoModifier, {KEY_RIGHT}},
        {Qt::Key_Up, Qt::NoModifier, {KEY_UP}},
        {Qt::Key_Down, Qt::NoModifier, {KEY_DOWN}},
        {Qt::Key_Home, Qt::NoModifier, {KEY_HOME}},
        {Qt::Key_End, Qt::NoModifier, {KEY_END}},
        {Qt::Key_PageUp, Qt::NoModifier, {KEY_PAGEUP}},
        {Qt::Key_PageDown, Qt::NoModifier, {KEY_PAGEDOWN}},
        {Qt::Key_Period, Qt::KeypadModifier, {KEY_KPDOT}},
        {Qt::Key_Asterisk, Qt::KeypadModifier, {KEY_KPASTERISK}},
        {Qt::Key_Plus, Qt::KeypadModifier, {KEY_KPPLUS}},
        {Qt::Key_Minus, Qt::KeypadModifier, {KEY_KPMINUS}},
        {Qt::Key_Slash, Qt::KeypadModifier, {KEY_KPSLASH}},
        {Qt::Key_Enter, Qt::KeypadModifier, {KEY_KPENTER}},
        {Qt::Key_Equal, Qt::KeypadModifier, {KEY_KPEQUAL}},
    };
    std::set<quint16> codes;
    for (const Group& group : groups) {
        for (std::size_t i = 0; i < group.Positions.size(); ++i) {
            const int qtKey = group.FirstQtKey + int(i);
            const std::optional<quint16> code = CodeOf(qtKey, group.Modifiers);
            ASSERT_TRUE(code) << "Qt key " << std::hex << qtKey;
            EXPECT_TRUE(codes.insert(*code).second) << "code " << *code << " used twice";
            EXPECT_EQ(KeyPositionOfMacKeyCode(*code), group.Positions[i]) << "code " << *code;
            EXPECT_EQ(MacKeyCodeAtKeyPosition(group.Positions[i]), code) << "code " << *code;
        }
    }
    // The ISO key between the left Shift and Z types something else on every layout: only its
    // position reaches it.
    EXPECT_EQ(MacKeyCodeAtKeyPosition(KEY_102ND), 0x0A);
    EXPECT_EQ(KeyPositionOfMacKeyCode(0x0A), KEY_102ND);
    for (const quint32 code : {0x34u, 0x47u, 0x72u, 0xFFFFu}) {
        EXPECT_EQ(KeyPositionOfMacKeyCode(code), std::nullopt) << "code " << code;
    }
    for (const quint32 position : {KEY_INSERT, KEY_CAPSLOCK, KEY_LEFTCTRL, KEY_NUMLOCK, 0, 1000}) {
        EXPECT_EQ(MacKeyCodeAtKeyPosition(position), std::nullopt) << "position " << position;
    }
}

// A key event from the X server names its key by the X keycode: the key at that position, whatever
// symbol the layout gives it.
TEST(MacKeys, KeyEventsFromTheXServerNameTheKeyAtTheirPosition)
{
    struct Case
    {
        int QtKey;
        quint32 XKeyCode;
        std::optional<quint16> Code;
    };
    const Case cases[] = {
        {Qt::Key_N, 57, 45},
        {0x0422, 57, 45},               // Cyrillic te, at N's position on a Russian layout
        {Qt::Key_Odiaeresis, 47, 0x29}, // German, at the US semicolon
        {Qt::Key_Plus, 35, 0x1E},       // German, at the US right bracket
        {Qt::Key_QuoteDbl, 11, 0x13},   // German Shift+2
        {Qt::Key_Comma, 58, 0x2E},      // French, at the US M
        {Qt::Key_A, 24, 0x0C},          // French, at the US Q
        {Qt::Key_Less, 94, 0x0A},       // the ISO key next to the left Shift
        {Qt::Key_7, 79, 0x59},          // the keypad's 7
        {Qt::Key_Escape, 9, MacEscapeKeyCode},
        // A key with a function of its own is the key of that function wherever it sits: the
        // keypad's 7 and 4 with NumLock off, a Caps Lock key set to act as Escape.
        {Qt::Key_Home, 79, 0x73},
        {Qt::Key_Left, 83, 0x7B},
        {Qt::Key_Escape, 66, MacEscapeKeyCode},
        {Qt::Key_F5, 71, 0x60},
        {Qt::Key_Insert, 118, std::nullopt},
        {Qt::Key_Control, 37, std::nullopt},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.QtKey, Qt::ControlModifier, c.XKeyCode, 0,
                              XCB_MOD_MASK_CONTROL);
        EXPECT_EQ(MacKeyCode(event), c.Code) << "X keycode " << c.XKeyCode;
    }
}

TEST(MacKeys, ModifiersMapAsOnAMacKeyboard)
{
    const std::pair<Qt::KeyboardModifiers, quint64> cases[] = {
        {Qt::NoModifier, 0},
        {Qt::ControlModifier, MacCommandFlag},
        {Qt::AltModifier, MacOptionFlag},
        {Qt::MetaModifier, MacControlFlag},
        {Qt::ShiftModifier, MacShiftFlag},
        {Qt::ControlModifier | Qt::AltModifier, quint64(1) << 20 | quint64(1) << 19},
        {Qt::KeypadModifier | Qt::GroupSwitchModifier, 0},
    };
    for (const auto& [modifiers, flags] : cases) {
        EXPECT_EQ(MacModifierFlags(modifiers), flags) << modifiers.toInt();
    }
}

TEST(MacKeys, KeyEventsTakeCapsLockFromTheirXState)
{
    struct Case
    {
        Qt::KeyboardModifiers Modifiers;
        quint32 XState;
        quint64 Flags;
    };
    const Case cases[] = {
        {Qt::ControlModifier, XCB_MOD_MASK_CONTROL, MacCommandFlag},
        {Qt::ControlModifier, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK,
         MacCommandFlag | MacCapsLockFlag},
        {Qt::NoModifier, XCB_MOD_MASK_LOCK, MacCapsLockFlag},
        // Num Lock (Mod2) is no flag.
        {Qt::ShiftModifier, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_2, MacShiftFlag},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, Qt::Key_C, c.Modifiers, 0, 0, c.XState);
        EXPECT_EQ(MacModifierFlags(event), c.Flags) << std::hex << c.XState;
    }
}

TEST(MacKeys, KeyEventsBecomeMacKeyEvents)
{
    struct Case
    {
        QEvent::Type type;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        quint32 code;
        quint64 flags;
        const char* characters;
        bool modifierKey;
    };
    const Case cases[] = {
        {QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, 40,
         MacCommandFlag | MacShiftFlag, "K", false},
        {QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, 49, MacCommandFlag, " ", false},
        {QEvent::KeyPress, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, 0x12,
         MacCommandFlag | MacShiftFlag, "!", false},
        {QEvent::KeyPress, Qt::Key_1, Qt::MetaModifier | Qt::KeypadModifier, 0x53, MacControlFlag,
         "1", false},
        {QEvent::KeyPress, Qt::Key_Colon, Qt::ControlModifier | Qt::ShiftModifier, 0x29,
         MacCommandFlag | MacShiftFlag, ":", false},
        // Keys that type no printable character have none.
        {QEvent::KeyPress, Qt::Key_F1, Qt::ControlModifier, 0x7A, MacCommandFlag, "", false},
        {QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 0x24, 0, "", false},
        {QEvent::KeyPress, Qt::Key_Escape, Qt::AltModifier, MacEscapeKeyCode, MacOptionFlag, "",
         false},
        // A key without a Mac key code.
        {QEvent::KeyPress, 0x0416, Qt::ControlModifier, NoMacKeyCode, MacCommandFlag, "\u0416",
         false},
        {QEvent::KeyPress, Qt::Key_VolumeUp, Qt::ControlModifier, NoMacKeyCode, MacCommandFlag, "",
         false},
        // A modifier key's own press and release count, whether the platform reports them or not.
        {QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, NoMacKeyCode, MacOptionFlag, "", true},
        {QEvent::KeyPress, Qt::Key_Control, Qt::AltModifier | Qt::ControlModifier, NoMacKeyCode,
         MacOptionFlag | MacCommandFlag, "", true},
        {QEvent::KeyPress, Qt::Key_Super_L, Qt::NoModifier, NoMacKeyCode, MacControlFlag, "", true},
        {QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier, NoMacKeyCode,
         MacCommandFlag, "", true},
        {QEvent::KeyRelease, Qt::Key_Meta, Qt::NoModifier, NoMacKeyCode, 0, "", true},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(c.type, c.qtKey, c.modifiers);
        const MacKeyEvent mac = MacKeyEventOf(event);
        SCOPED_TRACE(testing::Message() << "Qt key " << std::hex << c.qtKey);
        EXPECT_EQ(mac.KeyCode, c.code);
        EXPECT_EQ(mac.ModifierFlags, c.flags);
        EXPECT_EQ(mac.CharactersIgnoringModifiers, QString::fromUtf8(c.characters));
        EXPECT_EQ(mac.IsModifierKey, c.modifierKey);
    }
}

// A keypad key is that key whatever NumLock makes it do, so that the shortcut recorded is the key
// that was pressed; the editor still moves the caret by the key's function.
TEST(MacKeys, KeypadKeysAreThemselvesWhateverNumLockMakesThemDo)
{
    struct Case
    {
        int QtKey;
        Qt::KeyboardModifiers Modifiers;
        quint32 XKeyCode;
        quint32 Pressed;
        std::optional<quint16> Function;
    };
    const Case cases[] = {
        {Qt::Key_End, Qt::KeypadModifier, 87, 0x53, 0x77},
        {Qt::Key_1, Qt::KeypadModifier, 87, 0x53, 0x53},
        {Qt::Key_Home, Qt::KeypadModifier, 79, 0x59, 0x73},
        {Qt::Key_Up, Qt::KeypadModifier, 80, 0x5B, 0x7E},
        {Qt::Key_Left, Qt::KeypadModifier, 83, 0x56, 0x7B},
        {Qt::Key_Clear, Qt::KeypadModifier, 84, 0x57, 0x57},
        {Qt::Key_Insert, Qt::KeypadModifier, 90, 0x52, 0x52},
        {Qt::Key_Delete, Qt::KeypadModifier, 91, 0x41, 0x75},
        {Qt::Key_Enter, Qt::KeypadModifier, 104, 0x4C, 0x4C},
        // The keys of the main block stay what they are.
        {Qt::Key_End, Qt::NoModifier, 115, 0x77, 0x77},
        {Qt::Key_Insert, Qt::NoModifier, 118, NoMacKeyCode, std::nullopt},
        // An event the application makes itself has no position: its Qt key counts.
        {Qt::Key_End, Qt::KeypadModifier, 0, 0x77, 0x77},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.QtKey, c.Modifiers | Qt::ControlModifier,
                              c.XKeyCode, 0, XCB_MOD_MASK_CONTROL);
        SCOPED_TRACE(testing::Message() << "X keycode " << c.XKeyCode);
        EXPECT_EQ(MacKeyEventOf(event).KeyCode, c.Pressed);
        EXPECT_EQ(MacKeyCode(event), c.Function);
    }
}

TEST(MacKeys, KeysWithoutACharacterHaveThePcKeyboardsNames)
{
    for (int n = 1; n <= 20; ++n) {
        const std::optional<quint16> code = CodeOf(Qt::Key_F1 + n - 1);
        ASSERT_TRUE(code);
        EXPECT_EQ(PcKeyName(*code), QStringLiteral("F%1").arg(n));
    }
    for (int n = 0; n <= 9; ++n) {
        const std::optional<quint16> code = CodeOf(Qt::Key_0 + n, Qt::KeypadModifier);
        ASSERT_TRUE(code);
        EXPECT_EQ(PcKeyName(*code), QStringLiteral("Num %1").arg(n));
        // The digits of the main block are named by what they type.
        EXPECT_EQ(PcKeyName(*CodeOf(Qt::Key_0 + n)), QString());
    }
    const std::pair<int, const char*> named[] = {
        {Qt::Key_Return, "Return"},
        {Qt::Key_Tab, "Tab"},
        {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Delete, "Delete"},
        {Qt::Key_Home, "Home"},
        {Qt::Key_End, "End"},
        {Qt::Key_PageUp, "Page Up"},
        {Qt::Key_PageDown, "Page Down"},
        {Qt::Key_Up, "Up"},
        {Qt::Key_Down, "Down"},
        {Qt::Key_Left, "Left"},
        {Qt::Key_Right, "Right"},
        {Qt::Key_A, ""},
        {Qt::Key_Space, ""},
        {Qt::Key_Slash, ""},
    };
    for (const auto& [qtKey, name] : named)
        EXPECT_EQ(PcKeyName(*CodeOf(qtKey)), QString::fromLatin1(name)) << name;
    EXPECT_EQ(PcKeyName(NoMacKeyCode), QString());
}
