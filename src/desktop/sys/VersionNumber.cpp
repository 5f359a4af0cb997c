/*
 * Reads dotted text as a VersionNumber: each of two to four parts must be a decimal no larger than
 * qint32's maximum, and absent parts keep their defaults.
 */
#include "desktop/sys/VersionNumber.h"

#include "desktop/sys/DecimalNumber.h"

#include <QList>
#include <limits>

namespace Vellumory::Desktop::Sys {

std::optional<VersionNumber> VersionNumber::Parse(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() < 2 || parts.size() > 4)
        return std::nullopt;
    // Unset build and revision stay -1, so "1.2" orders below "1.2.0".
    qint32 values[4] = {0, 0, -1, -1};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<quint32> value =
            DecimalNumber::Parse(parts[i], std::numeric_limits<qint32>::max());
        if (!value)
            return std::nullopt;
        values[i] = qint32(*value);
    }
    return VersionNumber{values[0], values[1], values[2], values[3]};
}

} // namespace Vellumory::Desktop::Sys
