#pragma once

// Chooses light or dark foreground for what lies behind it, by the contrast ratio of the WCAG
// (relative luminance of sRGB colours), as a desktop does for the text of its title bars.

#include <QColor>
#include <optional>
#include <span>
#include <vector>

namespace Vellumory::Platform {

class ContrastChoice
{
public:
    // The ratio that text and symbols need to read well.
    static constexpr double Readable = 4.5;

    // The ratio of the lighter colour's relative luminance + 0.05 to the darker's: 1 to 21.
    // Alpha is not looked at.
    static double Ratio(const QColor& a, const QColor& b);

    // The lowest ratio of foreground with any colour of backdrop; 21 for no colour at all.
    static double LowestRatio(const QColor& foreground, std::span<const QColor> backdrop);

    // White or black, whichever keeps the higher contrast with every colour of backdrop; the
    // smallest of those contrasts is at least 4.58 when backdrop holds one colour. Black for no
    // colour at all.
    static QColor ReadableOn(std::span<const QColor> backdrop);

    // White or black when it reads at least Readable on every colour of every backdrop, the
    // one with the better worst case when both do; nothing when neither does.
    static std::optional<QColor> ReadableOnAll(const std::vector<std::vector<QColor>>& backdrops);

    // The least alpha, from preferred up to 1, at which foreground laid over each colour of
    // backdrop still reads Readable against that colour: a dimmed foreground that stays
    // legible. 1 when even the full foreground does not.
    static float StrengthOn(const QColor& foreground, std::span<const QColor> backdrop,
                            float preferred);

    // Foreground at alpha laid over an opaque backdrop colour, as a painter blends it.
    static QColor Over(const QColor& foreground, float alpha, const QColor& backdrop);
};

} // namespace Vellumory::Platform
