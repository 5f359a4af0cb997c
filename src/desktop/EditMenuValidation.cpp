/*
 * Decides whether an Edit menu action is enabled for the widget that would receive it. StateOf
 * reads a text state from the note editor and from Qt's plain, rich and line editors. IsValid
 * applies each action's rule to that state. IsValidNow joins the two with the responder chain's
 * target for the action and, for paste only, the clipboard.
 */
#include "desktop/EditMenuValidation.h"

#include "desktop/ui/BlockCaretTextView.h"
#include "platform/ResponderChain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace Vellumory::Desktop {

namespace {

// Editable is the opposite of read-only, and HasText means the document is not empty.
EditMenuValidation::TargetState DocumentState(const QTextDocument& document, bool readOnly,
                                              bool hasSelection)
{
    return {.Editable = !readOnly,
            .HasText = !document.isEmpty(),
            .HasSelection = hasSelection,
            .UndoAvailable = document.isUndoAvailable(),
            .RedoAvailable = document.isRedoAvailable()};
}

bool ClipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A clipboard holding an empty string counts as having no text.
    return data && data->hasText() && !data->text().isEmpty();
}

} // namespace

bool EditMenuValidation::IsValid(QByteArrayView action, const TargetState& target,
                                 bool clipboardHasText)
{
    // The note editor holding text but with nothing selected still allows Cut and Copy, because it
    // takes the current line. A QPlainTextEdit in the same state allows neither. An empty note
    // editor allows neither.
    const bool canTake = target.HasSelection || (target.TakesCurrentLine && target.HasText);
    if (action == "undo")
        return target.Editable && target.UndoAvailable;
    if (action == "redo")
        return target.Editable && target.RedoAvailable;
    if (action == "cut")
        return target.Editable && canTake;
    if (action == "copy")
        return canTake;
    if (action == "paste")
        return target.Editable && clipboardHasText;
    if (action == "selectAll")
        return target.HasText;
    // Any other action name is disabled.
    return false;
}

std::optional<EditMenuValidation::TargetState> EditMenuValidation::StateOf(const QWidget& target)
{
    // The note editor is checked first, so it is the only target marked as taking the current
    // line.
    if (const auto* editor = qobject_cast<const UI::BlockCaretTextView*>(&target)) {
        TargetState state = DocumentState(*editor->document(), editor->isReadOnly(),
                                          editor->textCursor().hasSelection());
        state.TakesCurrentLine = true;
        return state;
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&target))
        return DocumentState(*plain->document(), plain->isReadOnly(),
                             plain->textCursor().hasSelection());
    if (const auto* rich = qobject_cast<const QTextEdit*>(&target))
        return DocumentState(*rich->document(), rich->isReadOnly(),
                             rich->textCursor().hasSelection());
    if (const auto* line = qobject_cast<const QLineEdit*>(&target))
        return TargetState{.Editable = !line->isReadOnly(),
                           .HasText = !line->text().isEmpty(),
                           .HasSelection = line->hasSelectedText(),
                           .UndoAvailable = line->isUndoAvailable(),
                           .RedoAvailable = line->isRedoAvailable()};
    // A widget of any other kind has no state here.
    return std::nullopt;
}

bool EditMenuValidation::IsValidNow(const char* action)
{
    const QWidget* target = Platform::ResponderChain::Target(action);
    // With no target, the action is disabled. A target of another kind leaves it enabled. The
    // clipboard is read only when the action is paste.
    const std::optional<TargetState> state = target ? StateOf(*target) : std::nullopt;
    // A widget that knows the action but keeps no text state of ours is asked nothing.
    if (!state)
        return target != nullptr;
    return IsValid(action, *state, QByteArrayView(action) == "paste" && ClipboardHasText());
}

} // namespace Vellumory::Desktop
