/*
 * Keeps one reminder through the platform notification centre and the standard defaults store.
 * Scheduling cancels any earlier request first, so only the latest request under
 * ReminderIdentifier is pending. Saving writes the time as fixed ISO text and synchronizes;
 * loading reads it back and removes it once it has passed. When there is no notification centre,
 * the notification calls do nothing.
 */
#include "desktop/sys/NotificationService.h"

#include "desktop/sys/ReminderClock.h"
#include "platform/Defaults.h"
#include "platform/UserNotifications.h"

#include <cstdlib>

namespace Vellumory::Desktop::Sys {

using Platform::Defaults;
using Platform::UserNotifications;

const QString NotificationService::ReminderIdentifier = QStringLiteral("VellumoryReminder");
const QString NotificationService::ReminderTitle = QStringLiteral("Vellumory Reminder");
const QString NotificationService::ReminderTimeKey = QStringLiteral("ReminderTime");

void NotificationService::RequestPermission()
{
    if (UserNotifications* center = UserNotifications::Current())
        center->RequestAuthorization(UserNotifications::AuthorizationAlert |
                                         UserNotifications::AuthorizationSound,
                                     [](bool) {});
}

void NotificationService::ScheduleReminder(const QString& text, const QDateTime& when)
{
    // Cancelling comes first, so a time that has already passed still removes the earlier
    // reminder.
    CancelReminder();
    UserNotifications* center = UserNotifications::Current();
    const double seconds = ReminderClock::SecondsBetween(ReminderClock::Now(), when);
    // A zero or negative delay, as for a time already reached, schedules nothing.
    if (!center || !(seconds > 0))
        return;
    center->AddNotificationRequest(
        {ReminderIdentifier, {ReminderTitle, ReminderBody(text), true}, seconds});
}

void NotificationService::CancelReminder()
{
    if (UserNotifications* center = UserNotifications::Current()) {
        center->RemovePendingNotificationRequests({ReminderIdentifier});
        center->RemoveDeliveredNotifications({ReminderIdentifier});
    }
}

void NotificationService::SaveReminder(const QDateTime& when)
{
    Defaults& defaults = Defaults::Standard();
    defaults.SetString(ReminderTimeKey, FormatReminderTime(when));
    defaults.Synchronize();
}

std::optional<QDateTime> NotificationService::LoadReminder()
{
    // A missing key reads as empty, the same as an empty text.
    const QString text = Defaults::Standard().String(ReminderTimeKey).value_or(QString());
    if (text.isEmpty())
        return std::nullopt;
    std::optional<QDateTime> when = ParseReminderTime(text);
    if (!when)
        return std::nullopt;
    // The comparison uses wall-clock readings; a saved time equal to now is kept.
    if (ReminderClock::IsEarlier(*when, ReminderClock::Now())) {
        ClearSavedReminder();
        return std::nullopt;
    }
    return when;
}

void NotificationService::ClearSavedReminder()
{
    Defaults& defaults = Defaults::Standard();
    defaults.Remove(ReminderTimeKey);
    defaults.Synchronize();
}

QString NotificationService::ReminderBody(const QString& text)
{
    // Length is in UTF-16 code units: a 101-unit text becomes its first 100 units followed by "…".
    if (text.size() <= BodyLength)
        return text;
    return text.left(BodyLength) + QChar(0x2026);
}

QString NotificationService::FormatReminderTime(const QDateTime& when)
{
    const QDateTime local = when.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // offsetFromUtc is in seconds, so this gives minutes: 3600 becomes 60 and prints "+01:00";
    // -19800 becomes -330 and prints "-05:30".
    const int offset = local.offsetFromUtc() / 60;
    // QTime holds milliseconds, so the seven fraction digits are milliseconds times 10000: 250 ms
    // prints as "2500000".
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%07d%c%02d:%02d", date.year(),
                             date.month(), date.day(), time.hour(), time.minute(), time.second(),
                             time.msec() * 10000, offset < 0 ? '-' : '+', std::abs(offset) / 60,
                             std::abs(offset) % 60);
}

std::optional<QDateTime> NotificationService::ParseReminderTime(const QString& text)
{
    // Trimming keeps surrounding white space from making the text unreadable; the result is
    // converted to local time whatever offset the text carried.
    const QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toLocalTime();
}

} // namespace Vellumory::Desktop::Sys
