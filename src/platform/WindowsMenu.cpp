/*
 * Installing parents a helper object to the menu, so it lives as long as the menu. Just before
 * each opening, the helper rebuilds the window entries after the menu's own items. It first
 * removes the entries it added the last time, so the list always follows the current windows.
 */
#include "platform/WindowsMenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace Vellumory::Platform {

namespace {

// The listed windows, with a separator before them; replaced at every opening.
class WindowList : public QObject
{
public:
    explicit WindowList(QMenu& menu) : QObject(&menu), menu_(menu)
    {
        connect(&menu, &QMenu::aboutToShow, this, &WindowList::Refresh);
    }

private:
    void Refresh()
    {
        // listed_ also holds the separator, so the separator is removed and deleted with the old
        // entries.
        for (QAction* action : listed_) {
            menu_.removeAction(action);
            delete action;
        }
        listed_.clear();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowType() != Qt::Window || !window->isVisible() ||
                window->windowTitle().isEmpty())
                continue;
            // The separator is added only before the first qualifying window, so a menu with no
            // listed windows gets no trailing separator.
            if (listed_.empty())
                listed_.push_back(menu_.addSeparator());
            auto* item = menu_.addAction(window->windowTitle());
            item->setCheckable(true);
            item->setChecked(window == QApplication::activeWindow());
            // If the window is destroyed after the menu was built, the guarded pointer makes the
            // action do nothing.
            QPointer<QWidget> target(window);
            connect(item, &QAction::triggered, item, [target] {
                if (!target)
                    return;
                if (target->isMinimized())
                    target->showNormal();
                target->raise();
                target->activateWindow();
            });
            listed_.push_back(item);
        }
    }

    QMenu& menu_;
    std::vector<QAction*> listed_;
};

} // namespace

void WindowsMenu::Install(QMenu& menu)
{
    new WindowList(menu);
}

} // namespace Vellumory::Platform
