#pragma once

#include "desktop/sys/VersionNumber.h"

#include <QByteArray>
#include <optional>

namespace Vellumory::Desktop::Sys {

// The version manifest on the product website: a JSON object whose member "version" names the
// latest release. Every other member is ignored.
class UpdateManifest
{
public:
    // The largest body read; a manifest is a few dozen bytes, so anything larger is not one.
    static constexpr qsizetype MaxSize = qsizetype{64} * 1024;

    // The release version in body, or none when the body is too large, is no JSON object, or
    // has no readable "version". A value that is not a string is read through its text, so the
    // number 1.5 reads as the version 1.5.
    static std::optional<VersionNumber> ReadVersion(const QByteArray& body);
};

} // namespace Vellumory::Desktop::Sys
