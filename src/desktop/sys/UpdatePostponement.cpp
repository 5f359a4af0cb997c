#include "desktop/sys/UpdatePostponement.h"

namespace Vellumory::Desktop::Sys {

namespace {

// Qt's long time patterns end in the time-zone field "t"; the stored text has no zone, so the
// field goes, together with the space that separates it. Quoted text stays as it is.
QString WithoutTimeZone(const QString& pattern)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't') {
            result += c;
            continue;
        }
        while (i + 1 < pattern.size() && pattern[i + 1] == u't')
            ++i;
        while (!result.isEmpty() && result.back().isSpace())
            result.chop(1);
    }
    return result.trimmed();
}

bool HasTwoDigitYear(const QString& pattern)
{
    return pattern.contains(QLatin1String("yy")) && !pattern.contains(QLatin1String("yyyy"));
}

} // namespace

QString UpdatePostponement::Pattern(const QLocale& locale)
{
    return locale.dateFormat(QLocale::ShortFormat) + u' ' +
           WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
}

QString UpdatePostponement::Format(const QDateTime& localTime, const QLocale& locale)
{
    return locale.toString(localTime, Pattern(locale));
}

std::optional<QDateTime> UpdatePostponement::Parse(const QString& text, const QLocale& locale)
{
    const QString pattern = Pattern(locale);
    QDateTime time = locale.toDateTime(text, pattern);
    if (!time.isValid())
        return std::nullopt;
    // Qt reads a two-digit year as one of the 1900s.
    if (HasTwoDigitYear(pattern) && time.date().year() < 1950)
        time = time.addYears(100);
    return time;
}

} // namespace Vellumory::Desktop::Sys
