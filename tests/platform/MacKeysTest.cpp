#include "platform/MacKeys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <set>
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

// Each key the recorder can store leads back to the X key of the same symbol, and no two keys
// share a code.
TEST(MacKeys, EveryKeyCodeLeadsToTheKeySymOfItsKey)
{
    struct Group
    {
        int FirstQtKey;
        int Count;
        Qt::KeyboardModifiers Modifiers;
        quint32 FirstKeySym;
    };
    const Group groups[] = {
        {Qt::Key_A, 26, Qt::NoModifier, XK_a},
        {Qt::Key_0, 10, Qt::NoModifier, XK_0},
        {Qt::Key_F1, 20, Qt::NoModifier, XK_F1},
        {Qt::Key_0, 10, Qt::KeypadModifier, XK_KP_0},
    };
    std::set<quint16> codes;
    for (const Group& group : groups) {
        for (int i = 0; i < group.Count; ++i) {
            const std::optional<quint16> code = CodeOf(group.FirstQtKey + i, group.Modifiers);
            ASSERT_TRUE(code) << "Qt key " << std::hex << group.FirstQtKey + i;
            EXPECT_TRUE(codes.insert(*code).second) << "code " << *code << " used twice";
            EXPECT_EQ(KeySymForMacKeyCode(*code), group.FirstKeySym + i) << "code " << *code;
        }
    }
    const std::pair<int, quint32> others[] = {
        {Qt::Key_Space, XK_space},
        {Qt::Key_Return, XK_Return},
        {Qt::Key_Tab, XK_Tab},
        {Qt::Key_Escape, XK_Escape},
        {Qt::Key_Backspace, XK_BackSpace},
        {Qt::Key_Delete, XK_Delete},
        {Qt::Key_Minus, XK_minus},
        {Qt::Key_Equal, XK_equal},
        {Qt::Key_BracketLeft, XK_bracketleft},
        {Qt::Key_Apostrophe, XK_apostrophe},
        {Qt::Key_Backslash, XK_backslash},
        {Qt::Key_Comma, XK_comma},
        {Qt::Key_Period, XK_period},
        {Qt::Key_Slash, XK_slash},
        {Qt::Key_QuoteLeft, XK_grave},
        {Qt::Key_Semicolon, XK_semicolon},
        {Qt::Key_Left, XK_Left},
        {Qt::Key_Right, XK_Right},
        {Qt::Key_Up, XK_Up},
        {Qt::Key_Down, XK_Down},
        {Qt::Key_Home, XK_Home},
        {Qt::Key_End, XK_End},
        {Qt::Key_PageUp, XK_Prior},
        {Qt::Key_PageDown, XK_Next},
    };
    for (const auto& [qtKey, keySym] : others) {
        const std::optional<quint16> code = CodeOf(qtKey);
        ASSERT_TRUE(code) << "Qt key " << std::hex << qtKey;
        EXPECT_TRUE(codes.insert(*code).second) << "code " << *code << " used twice";
        EXPECT_EQ(KeySymForMacKeyCode(*code), keySym) << "code " << *code;
    }
    EXPECT_EQ(KeySymForMacKeyCode(0x34), std::nullopt);
    EXPECT_EQ(KeySymForMacKeyCode(0xFFFF), std::nullopt);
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

TEST(MacKeys, CarbonMasksBecomeXModifierMasks)
{
    const std::pair<quint32, quint16> cases[] = {
        {0, 0},
        {0x100, XCB_MOD_MASK_CONTROL},
        {0x200, XCB_MOD_MASK_SHIFT},
        {0x800, XCB_MOD_MASK_1},
        {0x1000, XCB_MOD_MASK_4},
        {0x900, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1},
    };
    for (const auto& [carbon, x] : cases) {
        EXPECT_EQ(XModifierMask(carbon), x) << std::hex << carbon;
        EXPECT_EQ(CarbonModifierMask(x), carbon) << std::hex << x;
    }
    for (quint32 mask = 0; mask < 16; ++mask) {
        const quint32 carbon = (mask & 1 ? CarbonCmdKey : 0) | (mask & 2 ? CarbonShiftKey : 0) |
                               (mask & 4 ? CarbonOptionKey : 0) | (mask & 8 ? CarbonControlKey : 0);
        EXPECT_EQ(CarbonModifierMask(XModifierMask(carbon)), carbon) << std::hex << carbon;
    }
    // Caps lock (alphaLock) and the mouse button bit are no shortcut modifiers; nor are X's
    // Lock, NumLock (Mod2) and the rest.
    EXPECT_EQ(XModifierMask(0x400 | 0x80), 0);
    EXPECT_EQ(CarbonModifierMask(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_3), 0u);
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
