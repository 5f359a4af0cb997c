/*
 * Checks which edit-menu actions EditMenuValidation::IsValid allows for a described text target
 * and clipboard state. Each case gives an action name, a TargetState built with designated
 * initializers, whether the clipboard holds text, and the expected answer.
 */
#include "desktop/EditMenuValidation.h"

#include <gtest/gtest.h>

using Vellumory::Desktop::EditMenuValidation;

namespace {

using State = EditMenuValidation::TargetState;

TEST(EditMenuValidation, ItemsActOnlyWhereThereIsSomethingToDo)
{
    // emptyNote and note differ only in HasText, which decides whether the caret's line can be cut
    // or copied when nothing is selected.
    const State emptyNote{.Editable = true, .TakesCurrentLine = true};
    const State note{.Editable = true, .HasText = true, .TakesCurrentLine = true};
    const State field{.Editable = true, .HasText = true};
    const State selected{.Editable = true, .HasText = true, .HasSelection = true};
    // readOnly has text, a selection and undo but is not Editable, so of its rows only copy is
    // valid.
    const State readOnly{.HasText = true, .HasSelection = true, .UndoAvailable = true};
    // history has no text, so only the undo and redo rows use it.
    const State history{.Editable = true, .UndoAvailable = true, .RedoAvailable = true};

    const struct
    {
        const char* action;
        State target;
        bool clipboardHasText;
        bool valid;
    } cases[] = {
        {"undo", emptyNote, false, false},
        {"undo", history, false, true},
        {"redo", emptyNote, false, false},
        {"redo", history, false, true},
        {"undo", readOnly, false, false},
        // Nothing selected: the note editor takes the caret's line, unless the note is empty.
        {"cut", note, false, true},
        {"copy", note, false, true},
        {"cut", emptyNote, false, false},
        {"copy", emptyNote, false, false},
        // Any other text widget needs a selection.
        {"cut", field, false, false},
        {"copy", field, false, false},
        {"cut", selected, false, true},
        {"copy", selected, false, true},
        {"cut", readOnly, false, false},
        {"copy", readOnly, false, true},
        {"paste", note, false, false},
        {"paste", note, true, true},
        {"paste", readOnly, true, false},
        {"selectAll", emptyNote, false, false},
        {"selectAll", note, false, true},
        {"delete", selected, true, false},
    };
    // The 'delete' row is invalid even with a selection and clipboard text. The failure message
    // prints every input a row varies, so a failing row can be told apart.
    for (const auto& c : cases) {
        EXPECT_EQ(EditMenuValidation::IsValid(c.action, c.target, c.clipboardHasText), c.valid)
            << c.action << " text " << c.target.HasText << " selection " << c.target.HasSelection
            << " editable " << c.target.Editable << " clipboard " << c.clipboardHasText;
    }
}

} // namespace
