/*
 * Reads the release version from a manifest body, refusing oversized bodies before any JSON
 * parsing.
 */
#include "desktop/sys/UpdateManifest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

namespace Vellumory::Desktop::Sys {

std::optional<VersionNumber> UpdateManifest::ReadVersion(const QByteArray& body)
{
    if (body.size() > MaxSize)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue version = document.object().value(QLatin1String("version"));
    if (version.isUndefined())
        return std::nullopt;
    // A value that is not a string, such as the number 2, becomes its variant text "2" before
    // VersionNumber parses it.
    return VersionNumber::Parse(version.isString() ? version.toString()
                                                   : version.toVariant().toString());
}

} // namespace Vellumory::Desktop::Sys
