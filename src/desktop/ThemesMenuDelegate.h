#pragma once

// Live preview of the Themes menu: while the menu is open, the highlighted theme is shown on the
// note window at full opacity without the user's colour overrides; when the highlight leaves
// the theme items, or the menu closes without a theme being chosen, the look from before the
// menu opened comes back. A theme choice sets Committed, so the closing keeps it.

#include "desktop/sys/Theme.h"
#include "platform/MenuDelegate.h"

#include <QColor>
#include <QObject>
#include <optional>
#include <span>
#include <vector>

class QAbstractScrollArea;
class QAction;

namespace Vellumory::Platform {
class TitledWindow;
}

namespace Vellumory::Desktop::UI {
class BlockCaretTextView;
}

namespace Vellumory::Desktop {

// A QObject so that its posted close step goes with it.
class ThemesMenuDelegate : public QObject, public Platform::MenuDelegate
{
public:
    ThemesMenuDelegate();

    void MenuWillOpen() override;
    void MenuWillHighlightItem(QAction* item) override;
    // Posts the close step: unless Committed is set by then, the look before the opening returns.
    void MenuDidClose() override;
    void RestoreSaved();

    UI::BlockCaretTextView* TextView = nullptr;
    QAbstractScrollArea* ScrollView = nullptr;
    Platform::TitledWindow* NoteWindow = nullptr;
    std::span<const Sys::Theme> Themes;
    // The menu's theme items, item i for theme i; the application delegate's own array.
    const std::vector<QAction*>* ThemeItems = nullptr;

    std::optional<QColor> SavedBackground;
    std::optional<QColor> SavedText;
    std::optional<QColor> SavedCaret;
    std::optional<QColor> SavedSelection;
    std::optional<QColor> SavedLineHighlight;
    float SavedAlpha = 0;
    bool Committed = false;
};

} // namespace Vellumory::Desktop
