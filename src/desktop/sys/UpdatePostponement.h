#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace Vellumory::Desktop::Sys {

// The text under "Update.NextTimeToCheckUpdates": a local date and time in the locale's general
// form, its short date, a space and its long time, without a time zone. "Remind me later" writes
// it, and the update check reads it back at launch in the same locale.
class UpdatePostponement
{
public:
    // How far "Remind me later" puts the next background check off.
    static constexpr qint64 DelaySeconds = qint64{24} * 60 * 60;

    // The locale's short date pattern, a space, and its long time pattern without the zone.
    static QString Pattern(const QLocale& locale);
    static QString Format(const QDateTime& localTime, const QLocale& locale);
    // The local date and time of text, or none when it does not read in that locale. Two-digit
    // years count from 1950 to 2049.
    static std::optional<QDateTime> Parse(const QString& text, const QLocale& locale);
};

} // namespace Vellumory::Desktop::Sys
