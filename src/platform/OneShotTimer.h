#pragma once

// A one-shot timer on the main event loop that keeps the manners of a run loop's default mode:
// it does not fire while a modal alert runs, and one that falls due meanwhile fires once the
// alert has ended. Like a system timer, a scheduled timer is kept alive by the event loop until
// it fires or is invalidated, whether or not its maker keeps it. Main thread only.

#include <QDeadlineTimer>
#include <functional>
#include <memory>

class QTimer;

namespace Vellumory::Platform {

class OneShotTimer : public std::enable_shared_from_this<OneShotTimer>
{
public:
    // Calls action once, after the given seconds (fractional; none or fewer fire on the next turn
    // of the event loop). Intervals of any length are kept.
    static std::shared_ptr<OneShotTimer> Schedule(double seconds, std::function<void()> action);

    ~OneShotTimer();

    // Stops the timer for good; it no longer fires. Invalidating it again does nothing.
    void Invalidate();
    bool IsValid() const { return valid_; }

private:
    OneShotTimer(double seconds, std::function<void()> action);
    void Start();
    void Wait();
    void Fire();

    std::function<void()> action_;
    QDeadlineTimer deadline_;
    std::unique_ptr<QTimer> timer_;
    bool valid_ = true;
};

} // namespace Vellumory::Platform
