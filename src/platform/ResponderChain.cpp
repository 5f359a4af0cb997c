#include "platform/ResponderChain.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace Vellumory::Platform {

QWidget* ResponderChain::Target(const char* action)
{
    const QByteArray signature = QByteArray(action) + "()";
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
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
