#include "platform/ResponderChain.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace Vellumory::Platform {

bool ResponderChain::SendAction(const char* action)
{
    const QByteArray signature = QByteArray(action) + "()";
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget->metaObject()->indexOfMethod(signature.constData()) >= 0)
            return QMetaObject::invokeMethod(widget, action);
    }
    return false;
}

} // namespace Vellumory::Platform
