#pragma once

// Sends a standard editing action ("cut", "copy", "paste", "undo", "redo", "selectAll") to the
// widget with the keyboard focus, or to the nearest of its parents that knows it, as a menu
// item without a target of its own does.

class QWidget;

namespace Vellumory::Platform {

class ResponderChain
{
public:
    // The widget the action would go to, or null when no widget along the chain knows it.
    static QWidget* Target(const char* action);

    // False when no widget along the chain knows the action.
    static bool SendAction(const char* action);
};

} // namespace Vellumory::Platform
