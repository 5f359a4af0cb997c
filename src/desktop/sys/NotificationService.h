#pragma once

// The back end of the application's one reminder: permission to notify, the one pending
// notification that carries the note's text, and the reminder's time, kept in the per-user
// defaults under "ReminderTime" so that the bell shows it also after a restart. Static; main
// thread only.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace Vellumory::Desktop::Sys {

class NotificationService
{
public:
    NotificationService() = delete;

    // The one identifier the application's notifications have.
    static const QString ReminderIdentifier;
    static const QString ReminderTitle;
    static const QString ReminderTimeKey;
    // The longest body in UTF-16 code units before it is cut and "…" added.
    static constexpr qsizetype BodyLength = 100;

    // Asks for alerts with sound; the answer changes nothing.
    static void RequestPermission();
    // Replaces any earlier reminder by a notification with text that falls due at when; a time
    // that is not in the future schedules nothing.
    static void ScheduleReminder(const QString& text, const QDateTime& when);
    // Removes the pending notification, then the shown one.
    static void CancelReminder();

    static void SaveReminder(const QDateTime& when);
    // The saved time when it is now or later. A saved time in the past is removed on the way;
    // an empty or unreadable text yields nothing and stays.
    static std::optional<QDateTime> LoadReminder();
    static void ClearSavedReminder();

    // The notification's body for a note text: the text itself up to BodyLength code units,
    // else its first BodyLength code units and "…".
    static QString ReminderBody(const QString& text);
    // The saved form of a time: ISO 8601 round-trip text with seven fraction digits and the
    // local UTC offset, as 2025-03-14T09:30:00.0000000+01:00.
    static QString FormatReminderTime(const QDateTime& when);
    // A time from that form (or any ISO 8601 date and time) as local time; none when unreadable.
    static std::optional<QDateTime> ParseReminderTime(const QString& text);

    // Raised by the notification delegate after it changed the reminder's state; holds one
    // callback, which setting replaces.
    static inline std::function<void()> ReminderStateChanged;
};

} // namespace Vellumory::Desktop::Sys
