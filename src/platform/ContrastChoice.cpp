/*
 * Turns sRGB colours into WCAG relative luminance, and builds the contrast ratio on top of it.
 * Every choice here rests on Ratio. ReadableOn and ReadableOnAll pick between white and black by
 * their worst ratio, and StrengthOn tries rising alphas, blending with Over and testing each
 * result against Readable.
 */
#include "platform/ContrastChoice.h"

#include <algorithm>
#include <cmath>

namespace Vellumory::Platform {

namespace {

// The alpha steps in which StrengthOn looks for the least readable strength.
constexpr float kStrengthStep = 0.01f;

double Linear(float channel)
{
    // Undoes the sRGB curve: a linear segment at the dark end, a 2.4 power above it; e.g. 0.5
    // gives about 0.214.
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    // The weights sum to 1, so white has luminance 1 and black 0.
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

} // namespace

double ContrastChoice::Ratio(const QColor& a, const QColor& b)
{
    const double first = Luminance(a);
    const double second = Luminance(b);
    // Example: white against black gives (1 + 0.05) / (0 + 0.05) = 21, the largest ratio possible.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

double ContrastChoice::LowestRatio(const QColor& foreground, std::span<const QColor> backdrop)
{
    // Starting at the maximum makes an empty backdrop yield 21.
    double lowest = 21;
    for (const QColor& color : backdrop)
        lowest = std::min(lowest, Ratio(foreground, color));
    return lowest;
}

QColor ContrastChoice::ReadableOn(std::span<const QColor> backdrop)
{
    const QColor light(Qt::white);
    const QColor dark(Qt::black);
    // Ties, such as an empty backdrop, go to black.
    return LowestRatio(light, backdrop) > LowestRatio(dark, backdrop) ? light : dark;
}

std::optional<QColor>
ContrastChoice::ReadableOnAll(const std::vector<std::vector<QColor>>& backdrops)
{
    std::vector<QColor> all;
    for (const std::vector<QColor>& backdrop : backdrops)
        all.insert(all.end(), backdrop.begin(), backdrop.end());
    const QColor chosen = ReadableOn(all);
    // The chosen colour has the better worst case, so if it falls short the other colour does too.
    if (LowestRatio(chosen, all) < Readable)
        return std::nullopt;
    return chosen;
}

QColor ContrastChoice::Over(const QColor& foreground, float alpha, const QColor& backdrop)
{
    const QColor top = foreground.toRgb();
    const QColor under = backdrop.toRgb();
    // Mixes the sRGB channel values directly: alpha 0 gives the backdrop, 1 the foreground.
    const auto mix = [alpha](float a, float b) { return b + (a - b) * alpha; };
    return QColor::fromRgbF(mix(top.redF(), under.redF()), mix(top.greenF(), under.greenF()),
                            mix(top.blueF(), under.blueF()));
}

float ContrastChoice::StrengthOn(const QColor& foreground, std::span<const QColor> backdrop,
                                 float preferred)
{
    // Steps up by 0.01 from the clamped preferred alpha and stops short of 1. An empty backdrop
    // returns the first alpha tried, and a preferred alpha of 1 skips the loop entirely.
    for (float alpha = std::clamp(preferred, 0.0f, 1.0f); alpha < 1; alpha += kStrengthStep) {
        const bool readable = std::ranges::all_of(backdrop, [&](const QColor& color) {
            return Ratio(Over(foreground, alpha, color), color) >= Readable;
        });
        if (readable)
            return alpha;
    }
    return 1;
}

} // namespace Vellumory::Platform
