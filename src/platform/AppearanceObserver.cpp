/*
 * Watches events sent to the application object and runs the callback on each palette change the
 * application receives.
 */
#include "platform/AppearanceObserver.h"

#include <QCoreApplication>
#include <QEvent>

namespace Vellumory::Platform {

AppearanceObserver::AppearanceObserver(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool AppearanceObserver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() &&
        event->type() == QEvent::ApplicationPaletteChange && changed_)
        changed_();
    // Events are passed on unchanged; the observer never consumes one.
    return QObject::eventFilter(watched, event);
}

} // namespace Vellumory::Platform
