#pragma once

#include <QStringView>
#include <compare>
#include <optional>

namespace Vellumory::Desktop::Sys {

// A release version as the update check compares it: two to four numbers, an absent build or
// revision being -1, so that 1.2 is lower than 1.2.0 and that again lower than 1.2.0.0.
struct VersionNumber
{
    qint32 Major = 0;
    qint32 Minor = 0;
    qint32 Build = -1;
    qint32 Revision = -1;

    // Reads two to four numbers separated by "."; each may have white space around it and a
    // leading sign, and must be a non-negative decimal 32-bit number. Anything else is no
    // version. Digits, signs and white space read the same in every locale.
    static std::optional<VersionNumber> Parse(QStringView text);

    // Major, then minor, then build, then revision decide.
    friend auto operator<=>(const VersionNumber&, const VersionNumber&) = default;
};

} // namespace Vellumory::Desktop::Sys
