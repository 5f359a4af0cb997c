#pragma once

// The decisions behind a press of the global shortcut, free of windows and of the desktop so
// that they can be checked directly: whether the press hides or shows the note window, and which
// application gets the focus when the window is hidden.

#include "platform/RunningApplication.h"

#include <optional>
#include <vector>

namespace Vellumory::Desktop {

enum class ToggleAction
{
    None,
    Hide,
    Show,
};

class HotkeyToggle
{
public:
    // Nothing without a window; hide only the window of the active, unhidden application that
    // the shortcut has not hidden already; show in every other case.
    static ToggleAction Decide(bool hasWindow, bool isHidden, bool applicationIsHidden,
                               bool applicationIsActive);

    // The previous application while it still runs, else the first regular application of the
    // running list that is not this process, else none.
    static std::optional<Platform::RunningApplication>
    ApplicationToActivate(const std::optional<Platform::RunningApplication>& previous,
                          const std::vector<Platform::RunningApplication>& running,
                          qint64 ownProcessIdentifier);
};

} // namespace Vellumory::Desktop
