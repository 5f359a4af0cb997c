#pragma once

// Live preview of the Title Bar Style menu: while the menu is open, the highlighted preset is
// shown on the title bar; highlighting "Custom…" or nothing, or closing the menu without a
// choice, brings back the style saved when the menu opened. A style choice sets Committed, so
// the closing keeps it.

#include "desktop/sys/TitleBarGradientPreset.h"
#include "platform/MenuDelegate.h"

#include <QObject>
#include <QString>
#include <span>
#include <vector>

class QAction;

namespace Vellumory::Platform {
class TitledWindow;
}

namespace Vellumory::Desktop {

namespace UI {
class TitleBarGradientView;
}

// A QObject so that its posted close step goes with it.
class TitleBarMenuDelegate : public QObject, public Platform::MenuDelegate
{
public:
    TitleBarMenuDelegate();

    void MenuWillOpen() override;
    void MenuWillHighlightItem(QAction* item) override;
    // Posts the close step: unless Committed is set by then, the saved style returns.
    void MenuDidClose() override;
    void RestoreSaved();

    UI::TitleBarGradientView* GradientView = nullptr;
    Platform::TitledWindow* NoteWindow = nullptr;
    std::span<const Sys::TitleBarGradientPreset> Presets;
    // Item i for preset i, then "Custom…" last; the application delegate's own array.
    const std::vector<QAction*>* PresetItems = nullptr;

    QString SavedName = QStringLiteral("None");
    bool Committed = false;
};

} // namespace Vellumory::Desktop
