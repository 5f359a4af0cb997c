/*
 * Run creates a helper parented to the widget, which watches the widget's events and starts a
 * single-shot timer for the time limit. The first Paint removes the filter and restarts the timer
 * at zero. Whichever timeout comes first calls Fire, which runs the step once and deletes the
 * helper.
 */
#include "platform/AfterFirstPaint.h"

#include <QEvent>
#include <QWidget>
#include <utility>

namespace Vellumory::Platform {

void AfterFirstPaint::Run(QWidget& widget, std::chrono::milliseconds latest,
                          std::function<void()> step)
{
    new AfterFirstPaint(widget, latest, std::move(step));
}

AfterFirstPaint::AfterFirstPaint(QWidget& widget, std::chrono::milliseconds latest,
                                 std::function<void()> step)
    : QObject(&widget), step_(std::move(step))
{
    widget.installEventFilter(this);
    latest_.setSingleShot(true);
    connect(&latest_, &QTimer::timeout, this, &AfterFirstPaint::Fire);
    latest_.start(latest);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    // The step waits for the paint to end: the next turn of the event loop.
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        latest_.start(0);
    }
    return false;
}

void AfterFirstPaint::Fire()
{
    // The step is moved out to a local before deleteLater, so it runs from the local while the
    // helper waits to be deleted.
    const std::function<void()> step = std::move(step_);
    deleteLater();
    step();
}

} // namespace Vellumory::Platform
