/*
 * Each highlight applies a look straight to the text view, scroll view and window, and
 * RestoreSaved reapplies the look captured on opening. MenuWillOpen must come first, since
 * RestoreSaved does nothing while Saved is empty.
 */
#include "desktop/ThemesMenuDelegate.h"

#include "desktop/sys/ThemeService.h"
#include "desktop/ui/BlockCaretTextView.h"
#include "platform/MainThread.h"
#include "platform/TitledWindow.h"

#include <algorithm>

namespace Vellumory::Desktop {

ThemesMenuDelegate::ThemesMenuDelegate() = default;

void ThemesMenuDelegate::MenuWillOpen()
{
    Committed = false;
    // The window's opacity is kept as it stands.
    Saved = TextView->ShownLook;
    Saved->Opacity = float(NoteWindow->Opacity());
}

void ThemesMenuDelegate::MenuWillHighlightItem(QAction* item)
{
    // A null item or one not in the array restores the saved look, as does an index past Themes.
    const auto found = item ? std::ranges::find(*ThemeItems, item) : ThemeItems->end();
    const auto index = static_cast<std::size_t>(found - ThemeItems->begin());
    if (found == ThemeItems->end() || index >= Themes.size()) {
        RestoreSaved();
        return;
    }
    Sys::ThemeService::ApplyLook(Sys::ThemeService::Resolve(Themes[index], {}, 1.0f), *TextView,
                                 *ScrollView, *NoteWindow);
}

void ThemesMenuDelegate::MenuDidClose()
{
    // Posted, so the check runs after a choice made as the menu closes has set Committed; with
    // this as context, it is dropped if the delegate goes first.
    Platform::PostToMainThread(this, [this] {
        if (!Committed)
            RestoreSaved();
    });
}

void ThemesMenuDelegate::RestoreSaved()
{
    if (Saved)
        Sys::ThemeService::ApplyLook(*Saved, *TextView, *ScrollView, *NoteWindow);
}

} // namespace Vellumory::Desktop
