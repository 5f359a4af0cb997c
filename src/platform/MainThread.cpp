#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace Vellumory::Platform {

void PostToMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace Vellumory::Platform
