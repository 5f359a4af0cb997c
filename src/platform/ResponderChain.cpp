/*
 * Finds where an editing action goes. FirstResponder takes the focus widget, or, while a menu bar
 * or menu holds the keyboard, the last other widget that a focusChanged connection recorded.
 * Target then walks up the parent widgets from there to the first one whose meta-object has a
 * no-argument method of the action's name, and SendAction invokes it.
 */
#include "platform/ResponderChain.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace Vellumory::Platform {

namespace {

bool IsMenu(const QWidget* widget)
{
    return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget);
}

// The last widget other than a menu that had the keyboard focus.
QPointer<QWidget>& LastResponder()
{
    // The static is set up only on the first call, so the connection is made once; qApp must exist
    // by then.
    static QPointer<QWidget> last = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            if (now && !IsMenu(now))
                LastResponder() = now;
        });
        QWidget* focus = QApplication::focusWidget();
        return QPointer<QWidget>(focus && !IsMenu(focus) ? focus : nullptr);
    }();
    return last;
}

} // namespace

void ResponderChain::FollowFocus()
{
    LastResponder();
}

QWidget* ResponderChain::FirstResponder()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !IsMenu(focus))
        return focus;
    QWidget* last = LastResponder();
    // A remembered widget from another window, or one destroyed since (the QPointer then reads
    // null), gives null rather than a wrong target.
    return last && last->window() == focus->window() ? last : nullptr;
}

QWidget* ResponderChain::Target(const char* action)
{
    // For "copy" this looks for "copy()", so only a method that takes no arguments matches.
    const QByteArray signature = QByteArray(action) + "()";
    for (QWidget* widget = FirstResponder(); widget; widget = widget->parentWidget()) {
        if (widget->metaObject()->indexOfMethod(signature.constData()) >= 0)
            return widget;
    }
    return nullptr;
}

bool ResponderChain::SendAction(const char* action)
{
    QWidget* target = Target(action);
    return target && QMetaObject::invokeMethod(target, action);
}

} // namespace Vellumory::Platform
