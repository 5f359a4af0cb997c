#include "desktop/sys/VersionNumber.h"

#include <QList>
#include <limits>

namespace Vellumory::Desktop::Sys {

namespace {

bool IsWhiteSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// One number of a version: white space, an optional sign, ASCII digits, white space. Written by
// hand because Qt's own number readers accept other white space and do not allow "+".
std::optional<qint32> ParseComponent(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == u'+' || text[begin] == u'-')) {
        negative = text[begin] == u'-';
        ++begin;
    }
    if (begin == end)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > std::numeric_limits<qint32>::max() + qint64(1))
            return std::nullopt;
    }
    // "-0" is 0; any other negative number, and anything beyond the 32-bit range, is not.
    if (negative && value != 0)
        return std::nullopt;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

} // namespace

std::optional<VersionNumber> VersionNumber::Parse(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() < 2 || parts.size() > 4)
        return std::nullopt;
    qint32 values[4] = {0, 0, -1, -1};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<qint32> value = ParseComponent(parts[i]);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return VersionNumber{values[0], values[1], values[2], values[3]};
}

} // namespace Vellumory::Desktop::Sys
