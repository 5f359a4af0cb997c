/*
 * Tests ReminderBellModel's pure functions: preset reminder times, the row layout of the preset
 * buttons, the bell's look and tooltip, locale-dependent date and time texts, and the confirmation
 * text with its frames. Every time is built in local time on one fixed date. US English is used
 * wherever the expected text depends on the locale.
 */
#include "desktop/ui/ReminderBellModel.h"

#include <gtest/gtest.h>

using Vellumory::Desktop::UI::ReminderBellModel;

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

QDateTime At(QDate date, int hour, int minute, int second = 0)
{
    // Builds local-time values, so the expected results read as wall-clock times on kPi.
    return QDateTime(date, QTime(hour, minute, second), Qt::LocalTime);
}

const QDate kPi(2025, 3, 14);

} // namespace

TEST(ReminderBellModelTest, PresetsSetWholeMinutesAfterTheClick)
{
    // A click 45 seconds into a minute: each preset adds its offset and drops the seconds, so
    // 10:00:45 plus five minutes gives 10:05, not 10:05:45.
    const QDateTime click = At(kPi, 10, 0, 45);
    const QDateTime expected[] = {
        At(kPi, 10, 5),
        At(kPi, 10, 20),
        At(kPi, 10, 30),
        At(kPi, 10, 45),
        At(kPi, 11, 0),
        At(kPi, 12, 0),
        At(kPi, 13, 0),
        At(kPi, 15, 0),
        At(kPi.addDays(1), 10, 0),
        At(kPi.addDays(7), 10, 0),
    };
    // Expectations follow the order of Presets, so reordering the presets fails this loop.
    for (std::size_t i = 0; i < ReminderBellModel::Presets.size(); ++i) {
        const auto& preset = ReminderBellModel::Presets[i];
        EXPECT_EQ(ReminderBellModel::PresetTime(click, preset.OffsetSeconds), expected[i])
            << preset.Title;
    }
    // "Tomorrow" just before midnight: 24 hours later, cut to the minute.
    EXPECT_EQ(ReminderBellModel::PresetTime(At(kPi, 23, 59, 30), qint64{24} * 3600),
              At(kPi.addDays(1), 23, 59));
}

TEST(ReminderBellModelTest, PresetsFillTheirRowsWithEqualGaps)
{
    // The three rows of preset buttons, by their y positions.
    for (const double y : {134.0, 102.0, 70.0}) {
        // Starting at -6 makes the first button of each row expected at x = 0, since each button
        // begins 6 past the previous right edge.
        double right = -6;
        for (const auto& preset : ReminderBellModel::Presets) {
            if (preset.Frame.y() != y)
                continue;
            EXPECT_DOUBLE_EQ(preset.Frame.x() - right, 6) << preset.Title;
            right = preset.Frame.right();
        }
        // The last button of each row ends at 300, so the row spans the whole width with gaps of
        // 6.
        EXPECT_DOUBLE_EQ(right, 300) << y;
    }
}

TEST(ReminderBellModelTest, BellLooks)
{
    const ReminderBellModel::Look none = ReminderBellModel::BellLook(std::nullopt, kUs);
    EXPECT_EQ(none.BellSymbol, ReminderBellModel::Symbol::Bell);
    EXPECT_EQ(none.BellTint, ReminderBellModel::Tint::SecondaryLabel);
    EXPECT_EQ(none.ToolTip, "Set reminder");

    // A pending reminder fills the bell, tints it yellow and puts the US short date and time in
    // the tooltip.
    const ReminderBellModel::Look pending = ReminderBellModel::BellLook(At(kPi, 9, 30), kUs);
    EXPECT_EQ(pending.BellSymbol, ReminderBellModel::Symbol::BellFill);
    EXPECT_EQ(pending.BellTint, ReminderBellModel::Tint::SystemYellow);
    EXPECT_EQ(pending.ToolTip, QString::fromUtf8("Reminder: 3/14/2025 9:30 AM — click to manage"));
    EXPECT_EQ(ReminderBellModel::ManageText(At(kPi, 9, 30), kUs), "Reminding at 3/14/2025 9:30 AM");
}

TEST(ReminderBellModelTest, TimeTextsFollowTheLocaleWithoutSeconds)
{
    const QDateTime time = At(kPi, 21, 5, 0);
    const struct
    {
        QLocale locale;
        const char* date;
        const char* time;
        const char* picker;
    } cases[] = {
        {kUs, "3/14/2025", "9:05 PM", "M/d/yyyy h:mm AP"},
        {QLocale(QLocale::German, QLocale::Germany), "14.03.2025", "21:05", "dd.MM.yyyy HH:mm"},
        {QLocale::c(), "14 Mar 2025", "21:05", "d MMM yyyy HH:mm"},
    };
    // GeneralShort must equal the short date and short time joined by one space, for each locale.
    for (const auto& c : cases) {
        EXPECT_EQ(ReminderBellModel::ShortDate(time, c.locale), c.date);
        EXPECT_EQ(ReminderBellModel::ShortTime(time, c.locale), c.time);
        EXPECT_EQ(ReminderBellModel::GeneralShort(time, c.locale),
                  QString::fromLatin1(c.date) + ' ' + c.time);
        // The picker's display format uses the same fields as the short texts, with no seconds.
        EXPECT_EQ(ReminderBellModel::PickerFormat(c.locale), c.picker);
    }
}

TEST(ReminderBellModelTest, ConfirmationHasTwoLinesForTodayAndThreeForLater)
{
    const auto today = ReminderBellModel::ConfirmationFor(At(kPi, 9, 30), kPi, kUs);
    // For a reminder today the date line is left out, giving two lines in a label 34 high inside
    // content 20 higher.
    EXPECT_EQ(today.Text, "Reminder set for\n9:30 AM");
    EXPECT_EQ(today.LabelFrame, QRectF(12, 10, 276, 34));
    EXPECT_EQ(today.ContentFrame, QRectF(0, 0, 300, 54));

    for (const QDate date : {kPi.addDays(1), kPi.addDays(7)}) {
        const auto later = ReminderBellModel::ConfirmationFor(At(date, 9, 30), kPi, kUs);
        // Any other day adds the date as a middle line and 20 to both heights, giving 54 and 74.
        EXPECT_EQ(later.Text, "Reminder set for\n" + kUs.toString(date, "M/d/yyyy") + "\n9:30 AM");
        EXPECT_EQ(later.LabelFrame, QRectF(12, 10, 276, 54));
        EXPECT_EQ(later.ContentFrame, QRectF(0, 0, 300, 74));
    }
}
