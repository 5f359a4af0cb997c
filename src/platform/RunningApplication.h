#pragma once

// Another program on the desktop as the workspace sees it: a process with its windows.

#include <QtGlobal>

namespace Vellumory::Platform {

// Regular: the application has ordinary windows (normal or dialog); Other: it has only panels,
// docks, desktops and the like.
enum class ActivationPolicy
{
    Regular,
    Other,
};

struct RunningApplication
{
    qint64 ProcessIdentifier = 0;
    bool IsTerminated = false;
    ActivationPolicy Policy = ActivationPolicy::Regular;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

} // namespace Vellumory::Platform
