#include "desktop/ThemesMenuDelegate.h"

#include "desktop/sys/ThemeService.h"
#include "desktop/ui/BlockCaretTextView.h"
#include "platform/MainThread.h"
#include "platform/TitledWindow.h"

#include <QPalette>
#include <algorithm>

namespace Vellumory::Desktop {

ThemesMenuDelegate::ThemesMenuDelegate() = default;

void ThemesMenuDelegate::MenuWillOpen()
{
    Committed = false;
    SavedBackground = TextView->palette().color(QPalette::Base);
    SavedText = TextView->palette().color(QPalette::Text);
    SavedCaret = TextView->CaretColor;
    SavedSelection = TextView->SelectionColor;
    SavedLineHighlight = TextView->LineHighlightColor;
    SavedAlpha = static_cast<float>(NoteWindow->Opacity());
}

void ThemesMenuDelegate::MenuWillHighlightItem(QAction* item)
{
    const auto found = item ? std::ranges::find(*ThemeItems, item) : ThemeItems->end();
    const auto index = static_cast<std::size_t>(found - ThemeItems->begin());
    if (found == ThemeItems->end() || index >= Themes.size()) {
        RestoreSaved();
        return;
    }
    Sys::ThemeService::Apply(Themes[index], Sys::ColorOverrides{}, *TextView, *ScrollView,
                             *NoteWindow, 1.0f);
}

void ThemesMenuDelegate::MenuDidClose()
{
    Platform::PostToMainThread(this, [this] {
        if (!Committed)
            RestoreSaved();
    });
}

void ThemesMenuDelegate::RestoreSaved()
{
    if (!SavedBackground || !SavedText)
        return;
    Sys::ThemeService::ApplyColors(*SavedBackground, *SavedText, SavedCaret, SavedSelection,
                                   SavedLineHighlight, *TextView, *ScrollView, *NoteWindow,
                                   SavedAlpha);
}

} // namespace Vellumory::Desktop
