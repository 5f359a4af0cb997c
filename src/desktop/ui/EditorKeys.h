#pragma once

// The editor's own key decisions, on Mac key codes and NSEvent modifier flags: the whole-line
// copy and cut taken before the menu's shortcuts, and the collapse of a selection by Up and Down
// to the end at which the caret is drawn.

#include "desktop/ui/TextRange.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace Vellumory::Desktop::UI {

enum class LineCommand
{
    None,
    Copy,
    Cut
};

class EditorKeys
{
public:
    static constexpr quint16 DownArrowKeyCode = 125;
    static constexpr quint16 UpArrowKeyCode = 126;

    // Copy or Cut for Command+C or Command+X alone with nothing selected; None hands the key on.
    // Any further modifier lets the key pass. characters is the key's text without modifiers.
    static LineCommand LineCommandFor(TextRange selection, quint64 modifierFlags,
                                      const QString& characters);

    // The selection to set before Up or Down without modifiers moves the caret: the empty
    // selection at the end of the selection at which the caret is drawn, so that the caret moves
    // from there. None leaves the selection as it is.
    static std::optional<TextRange> ArrowCollapse(TextRange selection, bool caretAtSelectionEnd,
                                                  std::optional<quint16> keyCode,
                                                  quint64 modifierFlags);
};

} // namespace Vellumory::Desktop::UI
