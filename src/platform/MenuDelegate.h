#pragma once

// What a menu tells the object that follows it: that it opens, that its highlight moves to an
// item (or to none), and that it has closed, with or without a choice.

class QAction;
class QMenu;

namespace Vellumory::Platform {

class MenuDelegate
{
public:
    virtual ~MenuDelegate() = default;

    virtual void MenuWillOpen() = 0;
    // The item now highlighted, or null when the highlight left every item.
    virtual void MenuWillHighlightItem(QAction* item) = 0;
    // Sent when the menu hides, before the action of a chosen item runs.
    virtual void MenuDidClose() = 0;

    // Makes delegate the menu's delegate. The menu holds it without owning it, so the delegate
    // must live as long as the menu.
    static void Attach(QMenu& menu, MenuDelegate& delegate);
};

} // namespace Vellumory::Platform
