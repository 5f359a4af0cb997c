/*
 * Both functions read only their arguments, so each answer follows entirely from the flags and
 * list passed in.
 */
#include "desktop/HotkeyToggle.h"

namespace Vellumory::Desktop {

ToggleAction HotkeyToggle::Decide(bool hasWindow, bool isHidden, bool applicationIsHidden,
                                  bool applicationIsActive)
{
    if (!hasWindow) {
        return ToggleAction::None;
    }
    // All three must hold for Hide: a window not hidden by the shortcut, in an unhidden but
    // inactive application, gets Show.
    if (!isHidden && !applicationIsHidden && applicationIsActive) {
        return ToggleAction::Hide;
    }
    return ToggleAction::Show;
}

std::optional<Platform::RunningApplication>
HotkeyToggle::ApplicationToActivate(const std::optional<Platform::RunningApplication>& previous,
                                    const std::vector<Platform::RunningApplication>& running,
                                    qint64 ownProcessIdentifier)
{
    if (previous && !previous->IsTerminated) {
        return previous;
    }
    // The list's order decides: the first regular entry other than ownProcessIdentifier wins, and
    // entries with any other policy are passed over.
    for (const Platform::RunningApplication& application : running) {
        if (application.Policy == Platform::ActivationPolicy::Regular &&
            application.ProcessIdentifier != ownProcessIdentifier) {
            return application;
        }
    }
    return std::nullopt;
}

} // namespace Vellumory::Desktop
