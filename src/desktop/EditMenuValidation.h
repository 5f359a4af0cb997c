#pragma once

// When the items of the Edit menu can act, as a text view validates them: Undo and Redo with
// something to undo or redo, Cut and Copy with a selection (or, in the note editor, a line to
// take when nothing is selected), Paste with text on the clipboard, Select All with text.

#include <QByteArrayView>
#include <optional>

class QWidget;

namespace Vellumory::Desktop {

class EditMenuValidation
{
public:
    // What a text widget that would receive the action answers to it.
    struct TargetState
    {
        bool Editable = false;
        bool HasText = false;
        bool HasSelection = false;
        bool UndoAvailable = false;
        bool RedoAvailable = false;
        // With nothing selected, Cut and Copy take the line holding the caret.
        bool TakesCurrentLine = false;
    };

    // Whether action ("undo", "redo", "cut", "copy", "paste", "selectAll") can act on a target
    // in that state; false for any other action.
    static bool IsValid(QByteArrayView action, const TargetState& target, bool clipboardHasText);

    // The state of a text widget; none for a widget that is no text widget.
    static std::optional<TargetState> StateOf(const QWidget& target);

    // Whether action can act on the widget the menu would send it to now.
    static bool IsValidNow(const char* action);
};

} // namespace Vellumory::Desktop
