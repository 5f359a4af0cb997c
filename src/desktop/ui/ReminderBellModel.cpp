/*
 * Holds the reminder bell's logic as stateless functions: the preset table with its frames, the
 * time a preset sets, the bell's look and tooltip, and the confirmation text with its frames.
 * Every date and time text goes through two helpers that adjust the locale's short patterns. Both
 * the displayed texts and the picker format are built from those helpers, so the picker and the
 * texts show the same forms.
 */
#include "desktop/ui/ReminderBellModel.h"

#include "desktop/sys/ReminderClock.h"

#include <QRegularExpression>

namespace Vellumory::Desktop::UI {

using Sys::ReminderClock;

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;

// Four short presets share a row with gaps of 6; the two wide ones fill a row with the same gap.
constexpr double kShort = 70.5;
// 147 = 2 × 70.5 + 6. Short presets sit at x 0, 76.5, 153 and 229.5, a step of 70.5 + 6, so the
// last one ends at 300, the accessory's width.
constexpr double kWide = 147;

// The locale's short date pattern with the year in full where it has two digits only.
QString ShortDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// The locale's short time pattern without seconds, which some locales' short forms carry.
QString ShortTimeFormat(const QLocale& locale)
{
    // Matches an optional '.' or ':' and then one or two 's', with any fraction of a second;
    // "h:mm:ss AP" becomes "h:mm AP". It is static, so it is compiled only once.
    static const QRegularExpression seconds(QStringLiteral("[.:]?s{1,2}(\\.z+)?"));
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds);
}

} // namespace

// With the origin at the bottom left, the minute row at y 134 is on top, the hour row at 102 is
// below it, and the two wide presets at 70 come last.
const std::array<ReminderBellModel::Preset, 10> ReminderBellModel::Presets = {{
    {"5 min", 5 * kMinute, {0, 134, kShort, 22}},
    {"20 min", 20 * kMinute, {76.5, 134, kShort, 22}},
    {"30 min", 30 * kMinute, {153, 134, kShort, 22}},
    {"45 min", 45 * kMinute, {229.5, 134, kShort, 22}},
    {"1 hour", 1 * kHour, {0, 102, kShort, 22}},
    {"2 hours", 2 * kHour, {76.5, 102, kShort, 22}},
    {"3 hours", 3 * kHour, {153, 102, kShort, 22}},
    {"5 hours", 5 * kHour, {229.5, 102, kShort, 22}},
    {"Tomorrow", 24 * kHour, {0, 70, kWide, 22}},
    {"Next week", 168 * kHour, {153, 70, kWide, 22}},
}};

QDateTime ReminderBellModel::PresetTime(const QDateTime& now, qint64 offsetSeconds)
{
    // E.g. 10:07:42 with the 5-minute preset becomes 10:12:42, which is then cut to 10:12.
    return ReminderClock::WholeMinute(ReminderClock::AddSeconds(now, offsetSeconds));
}

ReminderBellModel::Look ReminderBellModel::BellLook(const std::optional<QDateTime>& reminder,
                                                    const QLocale& locale)
{
    if (!reminder)
        return {Symbol::Bell, Tint::SecondaryLabel, QStringLiteral("Set reminder")};
    return {Symbol::BellFill, Tint::SystemYellow,
            QStringLiteral("Reminder: ") + GeneralShort(*reminder, locale) +
                QStringLiteral(" \u2014 click to manage")};
}

QString ReminderBellModel::ShortDate(const QDateTime& time, const QLocale& locale)
{
    // The value is converted to local time first, so the text shows the user's own calendar date.
    return locale.toString(time.toLocalTime().date(), ShortDateFormat(locale));
}

QString ReminderBellModel::ShortTime(const QDateTime& time, const QLocale& locale)
{
    return locale.toString(time.toLocalTime().time(), ShortTimeFormat(locale));
}

QString ReminderBellModel::GeneralShort(const QDateTime& time, const QLocale& locale)
{
    return ShortDate(time, locale) + QLatin1Char(' ') + ShortTime(time, locale);
}

QString ReminderBellModel::PickerFormat(const QLocale& locale)
{
    return ShortDateFormat(locale) + QLatin1Char(' ') + ShortTimeFormat(locale);
}

QString ReminderBellModel::ManageText(const QDateTime& when, const QLocale& locale)
{
    return QStringLiteral("Reminding at ") + GeneralShort(when, locale);
}

ReminderBellModel::Confirmation
ReminderBellModel::ConfirmationFor(const QDateTime& when, const QDate& today, const QLocale& locale)
{
    const QString lead = QStringLiteral("Reminder set for\n");
    // Two lines need a label 34 high; three need 54. The content is always 20 taller than the
    // label, and 276 = 300 minus the 12 inset on each side.
    if (when.toLocalTime().date() == today)
        return {lead + ShortTime(when, locale), {12, 10, 276, 34}, {0, 0, 300, 54}};
    return {lead + ShortDate(when, locale) + QLatin1Char('\n') + ShortTime(when, locale),
            {12, 10, 276, 54},
            {0, 0, 300, 74}};
}

} // namespace Vellumory::Desktop::UI
