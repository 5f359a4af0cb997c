/*
 * Holds the replaceable clock in a function-local static. All reminder arithmetic works on
 * wall-clock readings: local times relabelled as UTC, so that Qt applies no daylight-saving offset
 * between them.
 */
#include "desktop/sys/ReminderClock.h"

namespace Vellumory::Desktop::Sys {

namespace {

std::function<QDateTime()>& Clock()
{
    // Empty until Set stores a function.
    static std::function<QDateTime()> clock;
    return clock;
}

// The local reading of time as if it were a reading in UTC, which has no daylight saving.
QDateTime WallClock(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    // Example: across a spring-forward change, local 01:30 and 03:30 differ by 7200 seconds here,
    // although only one hour passed.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDateTime FromWallClock(const QDateTime& reading)
{
    return QDateTime(reading.date(), reading.time(), Qt::LocalTime);
}

} // namespace

QDateTime ReminderClock::Now()
{
    // An injected answer is converted to local time, so callers always get local time.
    return Clock() ? Clock()().toLocalTime() : QDateTime::currentDateTime();
}

void ReminderClock::Set(std::function<QDateTime()> clock)
{
    Clock() = std::move(clock);
}

double ReminderClock::SecondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(WallClock(from).msecsTo(WallClock(to))) / 1000.0;
}

bool ReminderClock::IsEarlier(const QDateTime& a, const QDateTime& b)
{
    return WallClock(a) < WallClock(b);
}

QDateTime ReminderClock::AddSeconds(const QDateTime& time, qint64 seconds)
{
    return FromWallClock(WallClock(time).addSecs(seconds));
}

QDateTime ReminderClock::WholeMinute(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    return QDateTime(local.date(), QTime(local.time().hour(), local.time().minute()),
                     Qt::LocalTime);
}

} // namespace Vellumory::Desktop::Sys
