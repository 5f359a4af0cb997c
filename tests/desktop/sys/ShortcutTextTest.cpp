/*
 * Checks that ShortcutText writes a HotkeyTriple as three colon-separated fields: two decimal
 * numbers and then the label exactly as given. It also checks that Parse reads such text back only
 * when there are exactly three fields and both numbers are plain unsigned decimals within the
 * 32-bit range. The cases pin down how signs, zero padding, whitespace and an unescaped colon in
 * the label are handled.
 */
#include "desktop/sys/ShortcutText.h"

#include <gtest/gtest.h>

using Vellumory::Desktop::Sys::HotkeyTriple;
using Vellumory::Desktop::Sys::ShortcutText;

namespace {

TEST(ShortcutText, WritesPlainNumbersAndTheLabelAsItIs)
{
    // 0x900 comes out as 2304 and 0x100 as 256, so the numbers are written in decimal with no hex
    // prefix.
    EXPECT_EQ(ShortcutText::Format({45, 0x900, "N"}), QString("45:2304:N"));
    // A null label gives an empty third field, and 4294967295, the largest 32-bit unsigned value,
    // is written out in full.
    EXPECT_EQ(ShortcutText::Format({0, 4294967295u, QString()}), QString("0:4294967295:"));
    // "%1" in the label is kept literally and is not treated as an argument to fill in.
    EXPECT_EQ(ShortcutText::Format({49, 0x100, "%1 ⌘"}), QString("49:256:%1 ⌘"));
    // A label holding ":" is not escaped, so the text no longer reads back.
    EXPECT_EQ(ShortcutText::Format({41, 0x100, ":"}), QString("41:256::"));
    // Parse splits at every colon, so "41:256::" has four fields and is refused.
    EXPECT_EQ(ShortcutText::Parse(u"41:256::"), std::nullopt);
}

TEST(ShortcutText, ReadsThreeFieldsWithUnsignedNumbers)
{
    // A leading "+" or "-0" is accepted, zero padding is read away, and ASCII whitespace around a
    // number is trimmed. The label is kept as it stands, including its own spaces.
    const struct
    {
        const char16_t* text;
        HotkeyTriple hotkey;
    } cases[] = {
        {u"49:256:Space", {49, 0x100, "Space"}},
        {u" 49 :+256:Space", {49, 0x100, "Space"}},
        {u"49:256:", {49, 0x100, ""}},
        {u"-0:256:X", {0, 0x100, "X"}},
        {u"+0:-00:X", {0, 0, "X"}},
        {u"\t\n\v\f\r49\r\f\v\n\t:256:X", {49, 0x100, "X"}},
        {u"00049:0000000000000000256: padded label ", {49, 0x100, " padded label "}},
        {u"4294967295:4294967295:⌘", {4294967295u, 4294967295u, "⌘"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortcutText::Parse(c.text), c.hotkey)
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(ShortcutText, RejectsOtherFieldCountsAndNumbers)
{
    // Refused cases: the wrong field count, negatives other than zero, values past 4294967295,
    // hex, blank or sign-only numbers, inner spaces, doubled signs, decimals, exponents, escaped
    // non-ASCII characters and overlong digit runs.
    const char16_t* cases[] = {
        u"",
        u"49:256",
        u"49:256:a:b",
        u"-1:256:X",
        u"4294967296:256:X",
        u"0x31:256:X",
        u":256:X",
        u"49::X",
        u" :256:X",
        u"+:256:X",
        u"4 9:256:X",
        u"+ 49:256:X",
        u"--0:256:X",
        u"49.0:256:X",
        u"1e2:256:X",
        u"\u0664\u0669:256:X",
        u"\uff14\uff19:256:X",
        u"49\u00a0:256:X",
        u"99999999999999999999999:256:X",
    };
    for (const char16_t* text : cases) {
        EXPECT_EQ(ShortcutText::Parse(text), std::nullopt)
            << QString::fromUtf16(text).toStdString();
    }
}

} // namespace
