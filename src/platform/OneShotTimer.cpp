#include "platform/OneShotTimer.h"

#include "platform/ModalAlert.h"

#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

namespace Vellumory::Platform {

namespace {

// The scheduled timers, kept alive here until they fire or are invalidated.
std::set<std::shared_ptr<OneShotTimer>>& Scheduled()
{
    static std::set<std::shared_ptr<OneShotTimer>> timers;
    return timers;
}

// Longer waits than this (about 31 years) are taken as this.
constexpr double kLongestSeconds = 1e9;

} // namespace

std::shared_ptr<OneShotTimer> OneShotTimer::Schedule(double seconds, std::function<void()> action)
{
    std::shared_ptr<OneShotTimer> timer(new OneShotTimer(seconds, std::move(action)));
    Scheduled().insert(timer);
    timer->Start();
    return timer;
}

OneShotTimer::OneShotTimer(double seconds, std::function<void()> action)
    : action_(std::move(action)),
      deadline_(std::llround(std::isfinite(seconds)
                                 ? std::clamp(seconds, 0.0, kLongestSeconds) * 1000
                                 : 0.0),
                Qt::PreciseTimer),
      timer_(std::make_unique<QTimer>())
{
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
}

OneShotTimer::~OneShotTimer() = default;

void OneShotTimer::Start()
{
    std::weak_ptr<OneShotTimer> weak = weak_from_this();
    QObject::connect(timer_.get(), &QTimer::timeout, [weak] {
        if (auto timer = weak.lock())
            timer->Wait();
    });
    timer_->start(int(std::min<qint64>(deadline_.remainingTime(), INT_MAX)));
}

// A QTimer takes at most INT_MAX milliseconds: a longer wait is taken in steps.
void OneShotTimer::Wait()
{
    const qint64 remaining = deadline_.remainingTime();
    if (remaining > 0) {
        timer_->start(int(std::min<qint64>(remaining, INT_MAX)));
        return;
    }
    std::weak_ptr<OneShotTimer> weak = weak_from_this();
    ModalAlert::WhenNoneRuns([weak] {
        if (auto timer = weak.lock())
            timer->Fire();
    });
}

void OneShotTimer::Fire()
{
    if (!valid_)
        return;
    const std::function<void()> action = std::move(action_);
    Invalidate();
    action();
}

void OneShotTimer::Invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    timer_->stop();
    // The last reference may be the scheduled one: keep this alive until the end of the call.
    const std::shared_ptr<OneShotTimer> self = shared_from_this();
    Scheduled().erase(self);
}

} // namespace Vellumory::Platform
