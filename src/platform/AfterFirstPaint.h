#pragma once

// Runs a step of the launch that is not needed to show the window once the window has drawn
// itself: just after a widget's first paint has finished, or when a time limit has passed
// without one (a window that stays hidden), whichever comes first, and once only. Main thread.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class QWidget;

namespace Vellumory::Platform {

class AfterFirstPaint : public QObject
{
public:
    // The step goes with the widget when the widget goes first.
    static void Run(QWidget& widget, std::chrono::milliseconds latest, std::function<void()> step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AfterFirstPaint(QWidget& widget, std::chrono::milliseconds latest, std::function<void()> step);
    void Fire();

    std::function<void()> step_;
    QTimer latest_;
};

} // namespace Vellumory::Platform
