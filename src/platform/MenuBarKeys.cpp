#include "platform/MenuBarKeys.h"

#include "platform/MainThread.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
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

// Watches the bar and its menus. A lone Alt press gives the keyboard to the bar (Qt's keyboard
// mode), where the highlighted title does not show with every style: the first menu opens
// instead, as with F10. Escape in one of the bar's menus closes it and gives the keyboard back
// to where it was; Qt would leave it with the bar, until a second Escape.
class KeyboardMode : public QObject
{
public:
    explicit KeyboardMode(QMenuBar& bar) : QObject(&bar), bar_(bar) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &bar_) {
            if (event->type() == QEvent::FocusIn &&
                static_cast<QFocusEvent*>(event)->reason() == Qt::MenuBarFocusReason &&
                !QApplication::activePopupWidget())
                PostToMainThread([bar = QPointer<QMenuBar>(&bar_)] {
                    if (bar && bar->hasFocus() && !QApplication::activePopupWidget())
                        MenuBarKeys::OpenMenu(*bar, 0);
                });
            return false;
        }
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        static_cast<QWidget*>(watched)->hide();
        if (bar_.hasFocus()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&bar_, &escape);
        }
        return true;
    }

private:
    QMenuBar& bar_;
};

} // namespace

void MenuBarKeys::Install(QMenuBar& bar)
{
    auto* keyboardMode = new KeyboardMode(bar);
    bar.installEventFilter(keyboardMode);
    for (QAction* item : bar.actions())
        if (item->menu())
            item->menu()->installEventFilter(keyboardMode);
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
