/*
 * Queues work as a queued invocation on owner, or on the application object, which lives on the
 * main thread.
 */
#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace Vellumory::Platform {

void PostToMainThread(std::function<void()> work)
{
    PostToMainThread(QCoreApplication::instance(), std::move(work));
}

void PostToMainThread(QObject* owner, std::function<void()> work)
{
    QMetaObject::invokeMethod(owner, std::move(work), Qt::QueuedConnection);
}

} // namespace Vellumory::Platform
