#include "platform/x11/X11Keys.h"

#include "platform/MacKeys.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <xcb/xproto.h>

using namespace Vellumory::Platform;

namespace {

// A key of a PC keyboard: the name the XKB keyboard description gives its position, its X
// keycode, and the Mac virtual key code of the key at the same place.
struct KeyAt
{
    const char* Name;
    quint8 XKeyCode;
    quint16 MacKeyCode;
};

void PrintTo(const KeyAt& key, std::ostream* out)
{
    *out << key.Name << " (X keycode " << int(key.XKeyCode) << ", Mac key code " << key.MacKeyCode
         << ")";
}

class X11KeyPositions : public testing::TestWithParam<KeyAt>
{};

} // namespace

TEST_P(X11KeyPositions, TheXKeycodeAndTheMacKeyCodeNameTheSameKey)
{
    const KeyAt key = GetParam();
    EXPECT_EQ(MacKeyCodeOfXKeyCode(key.XKeyCode), key.MacKeyCode);
    EXPECT_EQ(XKeyCodeOfMacKeyCode(key.MacKeyCode), key.XKeyCode);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, X11KeyPositions,
    testing::Values(
        // Letters: AB06 is the N of a US, German or French layout and the т of a Russian one;
        // AD01 types q in the US and a in France.
        KeyAt{"AB06", 57, 45}, KeyAt{"AC01", 38, 0x00}, KeyAt{"AD01", 24, 0x0C},
        KeyAt{"AD06", 29, 0x10}, KeyAt{"AB01", 52, 0x06}, KeyAt{"AC08", 45, 0x28},
        KeyAt{"AB07", 58, 0x2E},
        // Digits, in the Mac's own order.
        KeyAt{"AE01", 10, 0x12}, KeyAt{"AE02", 11, 0x13}, KeyAt{"AE05", 14, 0x17},
        KeyAt{"AE06", 15, 0x16}, KeyAt{"AE10", 19, 0x1D},
        // Punctuation: the German ß, ´, +, ö and ä and the French ) and $ sit here.
        KeyAt{"AE11", 20, 0x1B}, KeyAt{"AE12", 21, 0x18}, KeyAt{"AD11", 34, 0x21},
        KeyAt{"AD12", 35, 0x1E}, KeyAt{"AC10", 47, 0x29}, KeyAt{"AC11", 48, 0x27},
        KeyAt{"TLDE", 49, 0x32}, KeyAt{"BKSL", 51, 0x2A}, KeyAt{"AB08", 59, 0x2B},
        KeyAt{"AB09", 60, 0x2F}, KeyAt{"AB10", 61, 0x2C}, KeyAt{"LSGT", 94, 0x0A},
        // The keys the recorder names: Escape, Space, Return, Tab and the function keys.
        KeyAt{"ESC", 9, 53}, KeyAt{"SPCE", 65, 49}, KeyAt{"RTRN", 36, 0x24}, KeyAt{"TAB", 23, 0x30},
        KeyAt{"BKSP", 22, 0x33}, KeyAt{"FK01", 67, 0x7A}, KeyAt{"FK12", 96, 0x6F},
        KeyAt{"FK13", 191, 0x69}, KeyAt{"FK20", 198, 0x5A}, KeyAt{"HOME", 110, 0x73},
        KeyAt{"DELE", 119, 0x75}, KeyAt{"LEFT", 113, 0x7B}, KeyAt{"UP", 111, 0x7E},
        // The keypad.
        KeyAt{"KP7", 79, 0x59}, KeyAt{"KP0", 90, 0x52}, KeyAt{"KPAD", 86, 0x45},
        KeyAt{"KPEN", 104, 0x4C}, KeyAt{"KPEQ", 125, 0x51}),
    [](const testing::TestParamInfo<KeyAt>& info) { return std::string(info.param.Name); });

// Keys a Mac keyboard lacks, and numbers that name no key.
TEST(X11Keys, KeysWithoutAMacKeyCodeHaveNone)
{
    // Insert, Caps Lock, the left Control, Num Lock, Print, the menu key, below the first keycode.
    for (const quint32 xKeyCode : {118u, 66u, 37u, 77u, 107u, 135u, 7u, 0u, 255u, 300u}) {
        EXPECT_EQ(MacKeyCodeOfXKeyCode(xKeyCode), std::nullopt) << "X keycode " << xKeyCode;
    }
    for (const quint32 macKeyCode : {0x34u, 0x47u, 0x72u, 0x7Fu, 0xFFFFu}) {
        EXPECT_EQ(XKeyCodeOfMacKeyCode(macKeyCode), std::nullopt) << "Mac key code " << macKeyCode;
    }
}

TEST(X11Keys, CarbonMasksBecomeXModifierMasks)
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
