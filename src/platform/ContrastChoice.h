#pragma once

// Chooses light or dark foreground for what lies behind it, by the contrast ratio of the WCAG
// (relative luminance of sRGB colours), as a desktop does for the text of its title bars.

#include <QColor>
#include <span>

namespace Vellumory::Platform {

class ContrastChoice
{
public:
    // The ratio of the lighter colour's relative luminance + 0.05 to the darker's: 1 to 21.
    // Alpha is not looked at.
    static double Ratio(const QColor& a, const QColor& b);

    // White or black, whichever keeps the higher contrast with every colour of backdrop; the
    // smallest of those contrasts is at least 4.58 when backdrop holds one colour. Black for no
    // colour at all.
    static QColor ReadableOn(std::span<const QColor> backdrop);
};

} // namespace Vellumory::Platform
