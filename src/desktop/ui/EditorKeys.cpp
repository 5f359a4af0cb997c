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
    if (selection.Length <= 0 || (modifierFlags & MovementModifierFlags) != 0 || !keyCode ||
        (*keyCode != DownArrowKeyCode && *keyCode != UpArrowKeyCode)) {
        return std::nullopt;
    }
    // Qt moves from its cursor's position, which may lie at either end of a selection whatever
    // the end at which the caret is drawn (after Select All or a double-click it lies at the
    // end), so the selection always collapses to the caret's end first.
    return TextRange{caretAtSelectionEnd ? selection.End() : selection.Location, 0};
}

} // namespace Vellumory::Desktop::UI
