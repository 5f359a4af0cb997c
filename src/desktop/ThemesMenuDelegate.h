#pragma once

// Live preview of the Themes menu: while the menu is open, the highlighted theme is shown on the
// note window at full opacity without the user's colour overrides; when the highlight leaves
// the theme items, or the menu closes without a theme being chosen, the look from before the
// menu opened comes back. A theme choice sets Committed, so the closing keeps it.

#include "desktop/sys/Look.h"
#include "desktop/sys/Theme.h"
#include "platform/MenuDelegate.h"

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

    // The look shown when the menu opened, which the closing brings back.
    std::optional<Sys::Look> Saved;
    bool Committed = false;
};

} // namespace Vellumory::Desktop
