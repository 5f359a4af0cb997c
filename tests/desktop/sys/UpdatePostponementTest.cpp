/*
 * Tests that UpdatePostponement writes a local date and time with a given locale's short date and
 * long time format, without a time zone. It checks that Parse reads that text back to the same
 * QDateTime in every listed locale, and that it refuses text in any other form.
 */
#include "desktop/sys/UpdatePostponement.h"

#include <gtest/gtest.h>

using Vellumory::Desktop::Sys::UpdatePostponement;

TEST(UpdatePostponement, ReadsBackWhatItWritesInEveryLocale)
{
    // Both sides of the two-digit-year window, and a time in the afternoon for 12-hour clocks.
    const QDateTime times[] = {
        QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)),
        QDateTime(QDate(2049, 1, 2), QTime(23, 59, 59)),
        QDateTime(QDate(1999, 7, 31), QTime(13, 5, 7)),
    };
    // Eleven locales, from "C" to ones with other scripts, each round-tripping all three times.
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "fi_FI", "ja_JP", "ko_KR",
                             "zh_CN", "ar_EG", "ru_RU"}) {
        const QLocale locale{QString::fromLatin1(name)};
        for (const QDateTime& time : times) {
            const QString text = UpdatePostponement::Format(time, locale);
            EXPECT_EQ(UpdatePostponement::Parse(text, locale), time)
                << name << ": " << qPrintable(text);
        }
    }
}

TEST(UpdatePostponement, WritesTheShortDateAndTheLongTimeWithoutAZone)
{
    const QDateTime time(QDate(2026, 12, 15), QTime(10, 0, 0));
    // en_US gives "12/15/26 10:00:00 AM" and de_DE gives "15.12.26 10:00:00": the short date
    // followed by the long time.
    EXPECT_EQ(UpdatePostponement::Format(time, QLocale(QStringLiteral("en_US"))),
              QStringLiteral("12/15/26 10:00:00 AM"));
    EXPECT_EQ(UpdatePostponement::Format(time, QLocale(QStringLiteral("de_DE"))),
              QStringLiteral("15.12.26 10:00:00"));
}

TEST(UpdatePostponement, TextThatDoesNotReadIsNoTime)
{
    const QLocale locale(QStringLiteral("en_US"));
    // A blank string, a word, ISO text, a date with no time and another locale's format all fail
    // for en_US.
    for (const char* text :
         {"", "tomorrow", "2026-12-15T10:00:00", "12/15/26", "15.12.26 10:00:00"})
        EXPECT_FALSE(UpdatePostponement::Parse(QString::fromLatin1(text), locale)) << text;
}
