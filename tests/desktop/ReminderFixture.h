#pragma once

// A fixture for the reminder tests: a clock that stands still until the test moves it, a
// notification centre of the test's own (its store in a temporary folder, no bus, so nothing
// is ever shown) and no saved reminder.

#include "desktop/sys/NotificationService.h"
#include "desktop/sys/ReminderClock.h"
#include "platform/Defaults.h"
#include "platform/UserNotifications.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace Vellumory::Testing {

class ReminderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Desktop::Sys::ReminderClock::Set([this] { return now; });
        Platform::Defaults::Standard().Remove(Desktop::Sys::NotificationService::ReminderTimeKey);
        center = std::make_unique<Platform::UserNotifications>(
            folder.filePath(QStringLiteral("pending.json")),
            QDBusConnection(QStringLiteral("no bus")), [] { return false; });
        Desktop::Sys::NotificationService::ReminderStateChanged = nullptr;
    }

    void TearDown() override
    {
        Desktop::Sys::NotificationService::ReminderStateChanged = nullptr;
        Desktop::Sys::ReminderClock::Set({});
    }

    std::optional<QString> Saved() const
    {
        return Platform::Defaults::Standard().String(
            Desktop::Sys::NotificationService::ReminderTimeKey);
    }
    void Save(const QString& text)
    {
        Platform::Defaults::Standard().SetString(Desktop::Sys::NotificationService::ReminderTimeKey,
                                                 text);
    }

    const std::vector<Platform::PendingNotification>& Pending() const
    {
        return center->PendingNotificationRequests();
    }

    static QDateTime At(int hour, int minute, int second, QDate date = QDate(2025, 3, 14))
    {
        return QDateTime(date, QTime(hour, minute, second), Qt::LocalTime);
    }

    QDateTime now = At(10, 0, 45);
    QTemporaryDir folder;
    std::unique_ptr<Platform::UserNotifications> center;
};

} // namespace Vellumory::Testing
