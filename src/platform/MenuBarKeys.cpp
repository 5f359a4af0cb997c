#include "platform/MenuBarKeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>

namespace Vellumory::Platform {

namespace {

void AddKey(QMenuBar& bar, const QKeySequence& key, int index)
{
    auto* shortcut = new QShortcut(key, &bar);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &bar,
                     [&bar, index] { MenuBarKeys::OpenMenu(bar, index); });
}

// Escape in one of the bar's menus closes it outright. Qt would give the keyboard to the bar
// instead, with the menu's title highlighted, until a second Escape.
class EscapeCloses : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        static_cast<QWidget*>(watched)->hide();
        return true;
    }
};

} // namespace

void MenuBarKeys::Install(QMenuBar& bar)
{
    auto* escape = new EscapeCloses(&bar);
    for (QAction* item : bar.actions())
        if (item->menu())
            item->menu()->installEventFilter(escape);
    AddKey(bar, QKeySequence(Qt::Key_F10), 0);
    QSet<QChar> taken;
    const QList<QAction*> items = bar.actions();
    for (int i = 0; i < items.size(); ++i) {
        const QString title = items[i]->text();
        if (title.isEmpty() || taken.contains(title[0].toUpper()))
            continue;
        taken.insert(title[0].toUpper());
        AddKey(bar, QKeySequence(QStringLiteral("Alt+") + title[0].toUpper()), i);
    }
}

void MenuBarKeys::OpenMenu(QMenuBar& bar, int index)
{
    const QList<QAction*> items = bar.actions();
    if (index < 0 || index >= items.size() || !items[index]->menu())
        return;
    // Opened by the bar, the menu hands Left and Right to it to move between the menus.
    bar.setActiveAction(items[index]);
    // A Down key highlights its first item as the arrows do, without opening the submenu that
    // item may hold (setActiveAction would open it).
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(items[index]->menu(), &down);
}

} // namespace Vellumory::Platform
