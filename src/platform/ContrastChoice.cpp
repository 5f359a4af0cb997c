#include "platform/ContrastChoice.h"

#include <algorithm>
#include <cmath>

namespace Vellumory::Platform {

namespace {

double Linear(float channel)
{
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

double LowestRatio(const QColor& foreground, std::span<const QColor> backdrop)
{
    double lowest = 21;
    for (const QColor& color : backdrop)
        lowest = std::min(lowest, ContrastChoice::Ratio(foreground, color));
    return lowest;
}

} // namespace

double ContrastChoice::Ratio(const QColor& a, const QColor& b)
{
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ContrastChoice::ReadableOn(std::span<const QColor> backdrop)
{
    const QColor light(Qt::white);
    const QColor dark(Qt::black);
    return LowestRatio(light, backdrop) > LowestRatio(dark, backdrop) ? light : dark;
}

} // namespace Vellumory::Platform
