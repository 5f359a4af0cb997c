#include "platform/MenuDelegate.h"

#include "platform/MainThread.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>

namespace Vellumory::Platform {

namespace {

// A menu reports a new highlight only when it lands on an item. When the pointer leaves the
// menu, the menu drops its highlight after this filter has seen the event, so the check for
// "no item" runs on the next turn of the event loop.
class LeaveWatcher : public QObject
{
public:
    LeaveWatcher(QMenu& menu, MenuDelegate& delegate) : QObject(&menu), delegate_(delegate) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Leave) {
            QPointer<QMenu> menu(static_cast<QMenu*>(watched));
            MenuDelegate* delegate = &delegate_;
            PostToMainThread([menu, delegate] {
                if (menu && menu->isVisible() && !menu->activeAction())
                    delegate->MenuWillHighlightItem(nullptr);
            });
        }
        return false;
    }

private:
    MenuDelegate& delegate_;
};

} // namespace

void MenuDelegate::Attach(QMenu& menu, MenuDelegate& delegate)
{
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&delegate] { delegate.MenuWillOpen(); });
    QObject::connect(&menu, &QMenu::hovered, &menu,
                     [&delegate](QAction* item) { delegate.MenuWillHighlightItem(item); });
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&delegate] { delegate.MenuDidClose(); });
    menu.installEventFilter(new LeaveWatcher(menu, delegate));
}

} // namespace Vellumory::Platform
