#include "desktop/ui/EditorKeys.h"

namespace Vellumory::Desktop::UI {

namespace {

constexpr quint64 DeviceIndependentFlags = 0xFFFF0000;
constexpr quint64 CommandFlag = 0x100000;
// Shift, Control, Option and Command; Caps Lock, keypad, help and function flags do not count.
constexpr quint64 MovementModifierFlags = 0x1E0000;

} // namespace

LineCommand EditorKeys::LineCommandFor(TextRange selection, quint64 modifierFlags,
                                       const QString& characters)
{
    if (selection.Length != 0 || (modifierFlags & DeviceIndependentFlags) != CommandFlag) {
        return LineCommand::None;
    }
    const QString key = characters.toLower();
    if (key == u"c") {
        return LineCommand::Copy;
    }
    if (key == u"x") {
        return LineCommand::Cut;
    }
    return LineCommand::None;
}

std::optional<TextRange> EditorKeys::ArrowCollapse(TextRange selection, bool caretAtSelectionEnd,
                                                   std::optional<quint16> keyCode,
                                                   quint64 modifierFlags)
{
    if (selection.Length <= 0 || (modifierFlags & MovementModifierFlags) != 0 || !keyCode) {
        return std::nullopt;
    }
    if (*keyCode == DownArrowKeyCode && !caretAtSelectionEnd) {
        return TextRange{selection.Location, 0};
    }
    if (*keyCode == UpArrowKeyCode && caretAtSelectionEnd) {
        return TextRange{selection.End(), 0};
    }
    return std::nullopt;
}

} // namespace Vellumory::Desktop::UI
