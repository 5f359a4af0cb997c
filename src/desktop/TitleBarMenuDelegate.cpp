/*
 * Same flow as the Themes preview for the title bar: the saved preset name is read on opening,
 * each highlighted preset is applied by pointer, and RestoreSaved reapplies the saved one by name.
 */
#include "desktop/TitleBarMenuDelegate.h"

#include "desktop/sys/Settings.h"
#include "desktop/sys/TitleBarGradientService.h"
#include "desktop/ui/TitleBarGradientView.h"
#include "platform/MainThread.h"

#include <algorithm>

namespace Vellumory::Desktop {

using Sys::Settings;
using Sys::TitleBarGradientService;

TitleBarMenuDelegate::TitleBarMenuDelegate() = default;

void TitleBarMenuDelegate::MenuWillOpen()
{
    Committed = false;
    // Read on each opening, so a style committed last time is the one restored.
    SavedName = Settings::TitleBarGradientName();
}

void TitleBarMenuDelegate::MenuWillHighlightItem(QAction* item)
{
    const auto found = item ? std::ranges::find(*PresetItems, item) : PresetItems->end();
    const auto index = static_cast<std::size_t>(found - PresetItems->begin());
    // The "Custom…" item sits in PresetItems past the end of Presets, so its index fails the size
    // check and restores.
    if (found == PresetItems->end() || index >= Presets.size()) {
        RestoreSaved();
        return;
    }
    TitleBarGradientService::Apply(&Presets[index], *GradientView, NoteWindow);
}

void TitleBarMenuDelegate::MenuDidClose()
{
    Platform::PostToMainThread(this, [this] {
        if (!Committed)
            RestoreSaved();
    });
}

void TitleBarMenuDelegate::RestoreSaved()
{
    // Before any opening, SavedName is "None", which is the name applied here.
    TitleBarGradientService::ApplyNamed(SavedName, *GradientView, NoteWindow);
}

} // namespace Vellumory::Desktop
