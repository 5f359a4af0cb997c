#include "desktop/ThemesMenuDelegate.h"

#include "desktop/sys/ThemeService.h"
#include "desktop/ui/BlockCaretTextView.h"
#include "platform/MainThread.h"
#include "platform/TitledWindow.h"

#include <QAbstractScrollArea>
#include <QPalette>
#include <QPlainTextEdit>
#include <algorithm>

namespace Vellumory::Desktop {

namespace {

void SetRoleColor(QWidget& widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(role, color);
    widget.setPalette(palette);
}

} // namespace

ThemesMenuDelegate::ThemesMenuDelegate() = default;

void ThemesMenuDelegate::MenuWillOpen()
{
    Committed = false;
    SavedBackground = TextView->palette().color(QPalette::Base);
    SavedText = TextView->palette().color(QPalette::Text);
    if (auto* editor = dynamic_cast<UI::BlockCaretTextView*>(TextView)) {
        SavedCaret = editor->CaretColor;
        SavedSelection = editor->SelectionColor;
        SavedLineHighlight = editor->LineHighlightColor;
    } else {
        SavedCaret.reset();
        SavedSelection.reset();
        SavedLineHighlight.reset();
    }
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
    Sys::ThemeService::Apply(Themes[index], std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, *TextView, *ScrollView, *NoteWindow, 1.0f);
}

void ThemesMenuDelegate::MenuDidClose()
{
    Platform::PostToMainThread([this] {
        if (!Committed)
            RestoreSaved();
    });
}

void ThemesMenuDelegate::RestoreSaved()
{
    if (!SavedBackground)
        return;
    SetRoleColor(*TextView, QPalette::Base, *SavedBackground);
    if (SavedText) {
        SetRoleColor(*TextView, QPalette::Text, *SavedText);
        // Selected text keeps the text colour, as the theme gave it.
        SetRoleColor(*TextView, QPalette::HighlightedText, *SavedText);
    }
    SetRoleColor(*ScrollView, QPalette::Base, *SavedBackground);
    NoteWindow->SetBackgroundColor(*SavedBackground);
    NoteWindow->SetOpaque(SavedAlpha >= 0.99f);
    NoteWindow->SetOpacity(SavedAlpha);
    if (auto* editor = dynamic_cast<UI::BlockCaretTextView*>(TextView)) {
        if (SavedCaret)
            editor->CaretColor = *SavedCaret;
        if (SavedSelection)
            editor->SelectionColor = *SavedSelection;
        if (SavedLineHighlight)
            editor->LineHighlightColor = *SavedLineHighlight;
    }
    TextView->viewport()->update();
}

} // namespace Vellumory::Desktop
