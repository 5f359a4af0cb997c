#pragma once

// Sends a standard editing action ("cut", "copy", "paste", "undo", "redo", "selectAll") to the
// first responder, the widget with the keyboard focus, or to the nearest of its parents that
// knows it, as a menu item without a target of its own does. A menu bar that holds the keyboard
// while the user moves through its menus is no responder: the widget that had the focus before
// stays the first responder.

class QWidget;

namespace Vellumory::Platform {

class ResponderChain
{
public:
    // Starts following the keyboard focus, so that the first responder is known even when a
    // menu bar takes the keyboard; the chain starts so by itself on first use. Needs the
    // application object.
    static void FollowFocus();

    // The widget with the keyboard focus, or while a menu bar or a menu holds it, the last
    // other widget of the same window that had it; null when there is none.
    static QWidget* FirstResponder();

    // The widget the action would go to, or null when no widget along the chain knows it.
    static QWidget* Target(const char* action);

    // False when no widget along the chain knows the action.
    static bool SendAction(const char* action);
};

} // namespace Vellumory::Platform
