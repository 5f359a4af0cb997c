/*
 * Tests NotificationService's reminders: the body cut for a notification, scheduling and
 * cancelling the one pending request, and saving, loading and clearing the reminder time as text
 * in the defaults store. ReminderFixture supplies the fixed now, At for times on its day, Pending
 * for the scheduled requests and Saved for the stored text. ScopedZone switches the process time
 * zone so the offset in the written text can be checked.
 */
#include "desktop/sys/NotificationService.h"

#include "desktop/ReminderFixture.h"

#include <cstdlib>
#include <ctime>

using Vellumory::Desktop::Sys::NotificationService;

namespace {

// Puts the process in another time zone for one test; POSIX zone names count west as positive,
// so "UTC-2" is two hours east of UTC.
class ScopedZone
{
public:
    explicit ScopedZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        // tzset makes the C library read TZ again; without it, the new zone would not take effect.
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone()
    {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        // Runs after TZ has been put back or removed, so later tests see the original zone.
        tzset();
    }

private:
    // Empty means TZ was unset before, and the destructor then removes it rather than setting it.
    std::optional<std::string> old_;
};

class NotificationServiceTest : public Vellumory::Testing::ReminderFixture
{};

} // namespace

// Bodies longer than 100 code units are cut to 100 and get an ellipsis, U+2026, so no body exceeds
// 101. Exactly 100 units stay whole. 99 letters plus a two-unit emoji make 101, and the cut keeps
// only the first half of the pair.
TEST(ReminderBodyTest, CutsAtOneHundredCodeUnits)
{
    const QString hundred(100, QLatin1Char('a'));
    // A character outside the Basic Multilingual Plane is two code units; the cut splits it.
    const QString straddling = QString(99, QLatin1Char('b')) + QString::fromUtf8("😀");
    const struct
    {
        QString text;
        QString body;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("Buy milk"), QStringLiteral("Buy milk")},
        {hundred, hundred},
        {hundred + QLatin1Char('z'), hundred + QChar(0x2026)},
        {straddling, straddling.left(100) + QChar(0x2026)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NotificationService::ReminderBody(c.text), c.body) << c.text.size();
        EXPECT_LE(NotificationService::ReminderBody(c.text).size(), 101);
    }
}

TEST_F(NotificationServiceTest, ScheduleLeavesOnlyAFutureRequestPending)
{
    // Both calls use the one identifier, so the second replaces the first.
    NotificationService::ScheduleReminder(QStringLiteral("first"), At(10, 5, 0));
    NotificationService::ScheduleReminder(QStringLiteral("second"), At(10, 20, 0));
    ASSERT_EQ(Pending().size(), 1u);
    const Vellumory::Platform::NotificationRequest& request = Pending().front().Request;
    EXPECT_EQ(request.Identifier, "VellumoryReminder");
    EXPECT_EQ(request.Content.Title, "Vellumory Reminder");
    EXPECT_EQ(request.Content.Body, "second");
    EXPECT_TRUE(request.Content.Sound);
    // The interval is the number of seconds from now up to 10:20:00, here 19 minutes and 15
    // seconds.
    EXPECT_DOUBLE_EQ(request.TimeInterval, 19 * 60 + 15);

    // A time now or earlier schedules nothing, and the request pending before is gone.
    for (const QDateTime& when : {now, now.addMSecs(-1), At(9, 0, 0)}) {
        // Scheduling a future reminder first shows that the late call removed a request that was
        // there, rather than merely finding none.
        NotificationService::ScheduleReminder(QStringLiteral("again"), At(11, 0, 0));
        ASSERT_EQ(Pending().size(), 1u);
        NotificationService::ScheduleReminder(QStringLiteral("late"), when);
        EXPECT_TRUE(Pending().empty()) << when.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST_F(NotificationServiceTest, EmptyNoteGivesEmptyBodyUnderTheTitle)
{
    NotificationService::ScheduleReminder(QString(), At(10, 5, 0));
    ASSERT_EQ(Pending().size(), 1u);
    EXPECT_EQ(Pending().front().Request.Content.Body, QString());
    EXPECT_EQ(Pending().front().Request.Content.Title, "Vellumory Reminder");
}

TEST_F(NotificationServiceTest, CancelRemovesThePendingRequest)
{
    NotificationService::ScheduleReminder(QStringLiteral("note"), At(10, 5, 0));
    NotificationService::CancelReminder();
    EXPECT_TRUE(Pending().empty());
}

// A time in the past, even by one millisecond, gives no reminder and its key is removed. A time
// exactly at now is still kept. Text that doesn't read as a time gives no reminder, but its key is
// left untouched.
TEST_F(NotificationServiceTest, LoadReminderByWhatIsSaved)
{
    const QString atNow = NotificationService::FormatReminderTime(now);
    const struct
    {
        std::optional<QString> saved;
        std::optional<QDateTime> result;
        bool keyKept;
    } cases[] = {
        {std::nullopt, std::nullopt, false},
        {atNow, now, true},
        {NotificationService::FormatReminderTime(At(10, 5, 0)), At(10, 5, 0), true},
        {NotificationService::FormatReminderTime(now.addMSecs(-1)), std::nullopt, false},
        {NotificationService::FormatReminderTime(At(9, 0, 0)), std::nullopt, false},
        {QStringLiteral("hello"), std::nullopt, true},
        {QString(), std::nullopt, true},
    };
    for (const auto& c : cases) {
        const QString label = c.saved.value_or(QStringLiteral("(absent)"));
        Vellumory::Platform::Defaults::Standard().SetString(NotificationService::ReminderTimeKey,
                                                            c.saved);
        EXPECT_EQ(NotificationService::LoadReminder(), c.result) << label.toStdString();
        EXPECT_EQ(Saved().has_value(), c.keyKept) << label.toStdString();
        if (c.keyKept) {
            EXPECT_EQ(Saved(), c.saved);
        }
    }
}

TEST_F(NotificationServiceTest, SaveWritesRoundTripTextAndClearRemovesIt)
{
    // "UTC-1" is one hour east of UTC, so the text carries +01:00 and seven digits of fractional
    // seconds.
    const ScopedZone zone("UTC-1");
    NotificationService::SaveReminder(At(9, 30, 0));
    EXPECT_EQ(Saved(), "2025-03-14T09:30:00.0000000+01:00");
    NotificationService::ClearSavedReminder();
    EXPECT_EQ(Saved(), std::nullopt);
}

// "UTC+5:30" is five and a half hours west, so it is written as -05:30. Berlin in summer is
// written as +02:00. 250 ms is written as .2500000.
TEST(ReminderTimeTextTest, WritesTheLocalOffsetAndReadsBackTheSameInstant)
{
    const struct
    {
        const char* zone;
        QDateTime time;
        const char* text;
    } cases[] = {
        {"UTC-1", QDateTime(QDate(2025, 3, 14), QTime(9, 30)), "2025-03-14T09:30:00.0000000+01:00"},
        {"UTC0", QDateTime(QDate(2025, 3, 14), QTime(9, 30)), "2025-03-14T09:30:00.0000000+00:00"},
        {"UTC+5:30", QDateTime(QDate(2025, 1, 2), QTime(23, 59, 7, 250)),
         "2025-01-02T23:59:07.2500000-05:30"},
        {"Europe/Berlin", QDateTime(QDate(2025, 7, 1), QTime(0, 0)),
         "2025-07-01T00:00:00.0000000+02:00"},
    };
    for (const auto& c : cases) {
        const ScopedZone zone(c.zone);
        // The time is built in the zone that is current, so the expected offset is the zone's
        // offset on that date.
        const QDateTime local(c.time.date(), c.time.time(), Qt::LocalTime);
        EXPECT_EQ(NotificationService::FormatReminderTime(local), c.text) << c.zone;
        EXPECT_EQ(NotificationService::ParseReminderTime(QString::fromLatin1(c.text)), local)
            << c.zone;
    }
}

// 09:30 at +01:00 is 08:30 UTC, which is 10:30 two hours east, in the zone of now.
TEST(ReminderTimeTextTest, TextWithOffsetReadsAsTheSameInstantInTheZoneOfNow)
{
    const ScopedZone zone("UTC-2");
    const std::optional<QDateTime> time =
        NotificationService::ParseReminderTime(QStringLiteral("2025-03-14T09:30:00.0000000+01:00"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->date(), QDate(2025, 3, 14));
    EXPECT_EQ(time->time(), QTime(10, 30));
    // Rejected: text that is not a time, empty text, a day its month doesn't have and a time
    // without a date.
    for (const QString text : {"hello", "", "2025-02-30T09:30:00.0000000+01:00", "09:30"})
        EXPECT_EQ(NotificationService::ParseReminderTime(text), std::nullopt) << text.toStdString();
}
