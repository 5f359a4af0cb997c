#include "desktop/ui/EditorKeys.h"

#include "desktop/ui/KeyFlags.h"
#include "desktop/ui/TextLines.h"

#include <gtest/gtest.h>

using namespace Vellumory::Desktop::UI;

namespace {

using namespace Vellumory::Testing::KeyFlags;

TEST(EditorKeys, LineCommandsTakeOnlyCommandCOrXWithNothingSelected)
{
    struct Case
    {
        TextRange Selection;
        quint64 Flags;
        QString Characters;
        LineCommand Expected;
    };
    const Case cases[] = {
        {{4, 0}, Command, "c", LineCommand::Copy},
        {{4, 0}, Command, "C", LineCommand::Copy},
        {{4, 0}, Command, "x", LineCommand::Cut},
        // Device-dependent low bits do not count.
        {{4, 0}, Command | 0x8, "x", LineCommand::Cut},
        {{4, 1}, Command, "c", LineCommand::None},
        {{4, 0}, Command | Shift, "c", LineCommand::None},
        {{4, 0}, Command | Option, "x", LineCommand::None},
        {{4, 0}, Command | CapsLock, "c", LineCommand::None},
        {{4, 0}, Command | Function, "c", LineCommand::None},
        {{4, 0}, Control, "c", LineCommand::None},
        {{4, 0}, Command, "v", LineCommand::None},
        {{4, 0}, Command, "", LineCommand::None},
        {{4, 0}, Command, "cc", LineCommand::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditorKeys::LineCommandFor(c.Selection, c.Flags, c.Characters), c.Expected)
            << c.Characters.toStdString() << " flags " << std::hex << c.Flags;
    }
}

TEST(EditorKeys, UpAndDownCollapseFromTheEndWhereTheCaretIsDrawn)
{
    const TextRange selection{5, 3};
    const quint16 down = EditorKeys::DownArrowKeyCode;
    const quint16 up = EditorKeys::UpArrowKeyCode;
    struct Case
    {
        TextRange Selection;
        bool CaretAtEnd;
        std::optional<quint16> KeyCode;
        quint64 Flags;
        std::optional<TextRange> Expected;
    };
    const Case cases[] = {
        {selection, false, down, 0, TextRange{5, 0}},
        {selection, true, down, 0, TextRange{8, 0}},
        {selection, false, up, 0, TextRange{5, 0}},
        {selection, true, up, 0, TextRange{8, 0}},
        // Caps Lock, the keypad and the function flag do not prevent it.
        {selection, false, down, CapsLock | NumericPad | Function, TextRange{5, 0}},
        {selection, false, down, Shift, std::nullopt},
        {selection, true, up, Option, std::nullopt},
        {selection, true, up, Control, std::nullopt},
        {selection, false, down, Command, std::nullopt},
        {selection, false, quint16{123}, 0, std::nullopt},
        {selection, false, std::nullopt, 0, std::nullopt},
        {{5, 0}, false, down, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditorKeys::ArrowCollapse(c.Selection, c.CaretAtEnd, c.KeyCode, c.Flags),
                  c.Expected)
            << "caret at end " << c.CaretAtEnd << ", key " << c.KeyCode.value_or(0) << ", flags "
            << std::hex << c.Flags;
    }
}

TEST(TextLines, CurrentLineIncludesItsLineFeedOnly)
{
    struct Case
    {
        QString Text;
        qsizetype Position;
        TextRange Expected;
    };
    const Case cases[] = {
        {"ab\ncd\nef", 4, {3, 3}}, // middle of a line with its line feed
        {"ab\ncd\nef", 3, {3, 3}}, // start of a line: that line, not the one before
        {"ab\ncd\nef", 2, {0, 3}}, // on the line feed itself
        {"ab\ncd\nef", 7, {6, 2}}, // last line without a line feed
        {"ab\n", 3, {3, 0}},       // the empty last line after a final line feed
        {"ab", 9, {0, 2}},         // beyond the text: its end
        {"a\r\nb", 1, {0, 3}},     // a carriage return belongs to its line
        {"a\rb", 2, {0, 3}},       {"", 0, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextLines::CurrentLineRange(c.Text, c.Position), c.Expected)
            << c.Text.toStdString() << " @" << c.Position;
    }
}

} // namespace
