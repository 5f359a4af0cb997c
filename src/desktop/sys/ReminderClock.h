#pragma once

// The reminders' clock: now as the local wall clock reads it, replaceable so that tests can set
// the moment the reminders see, and the arithmetic of wall-clock readings. Two readings are
// compared and subtracted as the clock shows them, with no correction for a daylight-saving
// change between them.

#include <QDateTime>
#include <functional>

namespace Vellumory::Desktop::Sys {

class ReminderClock
{
public:
    ReminderClock() = delete;

    // The current local date and time.
    static QDateTime Now();
    // Makes now answer what clock answers; an empty function brings back the system clock.
    static void Set(std::function<QDateTime()> clock);

    // The seconds, fractional, from the wall-clock reading of from to that of to.
    static double SecondsBetween(const QDateTime& from, const QDateTime& to);
    // Whether the wall-clock reading of a comes before that of b.
    static bool IsEarlier(const QDateTime& a, const QDateTime& b);
    // The local time whose wall-clock reading is seconds after that of time.
    static QDateTime AddSeconds(const QDateTime& time, qint64 seconds);
    // The time cut to its whole minute: the seconds and the fraction dropped.
    static QDateTime WholeMinute(const QDateTime& time);
};

} // namespace Vellumory::Desktop::Sys
