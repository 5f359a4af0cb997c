/*
 * Keeps two opaque end colours and samples the straight-line mix between them across any stretch
 * of the bar. The samples lie about two pixels apart, with both ends included, and go to
 * ContrastChoice. It picks one light or dark foreground for a single stretch, or one colour shared
 * by several stretches when one exists.
 */
#include "platform/TitleBarBackdrop.h"

#include "platform/ContrastChoice.h"

#include <algorithm>
#include <cmath>

namespace Vellumory::Platform {

namespace {

// The spacing of samples in pixels: columns 10 to 15 give ceil(5 / 2) = 3 steps, so four samples
// at 10, 11.67, 13.33 and 15.
constexpr double kSampleStep = 2;

QColor Opaque(QColor color)
{
    // Converted to RGB first, so that At mixes RGB channels and two backdrops of the same colour
    // given in different specs compare equal.
    color = color.toRgb();
    color.setAlpha(255);
    return color;
}

} // namespace

TitleBarBackdrop::TitleBarBackdrop(const QColor& color) : TitleBarBackdrop(color, color) {}

TitleBarBackdrop::TitleBarBackdrop(const QColor& start, const QColor& end)
    : start_(Opaque(start)), end_(Opaque(end))
{}

QColor TitleBarBackdrop::At(double fraction) const
{
    // Fractions outside 0 to 1 take the end colours; between black and white, 0.25 gives a grey a
    // quarter of the way to white.
    const double t = std::clamp(fraction, 0.0, 1.0);
    const auto mix = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(mix(start_.redF(), end_.redF()), mix(start_.greenF(), end_.greenF()),
                            mix(start_.blueF(), end_.blueF()));
}

std::vector<QColor> TitleBarBackdrop::Under(double left, double right, double width) const
{
    // A bar of no width has no fraction to sample, so only its left colour counts.
    if (width <= 0)
        return {start_};
    // Swapped columns are put in order and columns beyond the bar are held to its edges.
    const double from = std::clamp(std::min(left, right), 0.0, width);
    const double to = std::clamp(std::max(left, right), 0.0, width);
    // At least one step, so a stretch of zero width still yields two samples of the same column.
    const int steps = std::max(1, int(std::ceil((to - from) / kSampleStep)));
    std::vector<QColor> colors;
    colors.reserve(std::size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i)
        colors.push_back(At((from + (to - from) * i / steps) / width));
    return colors;
}

QColor TitleBarBackdrop::ForegroundUnder(double left, double right, double width) const
{
    return ContrastChoice::ReadableOn(Under(left, right, width));
}

std::optional<QColor> TitleBarBackdrop::OneForegroundUnder(const Stretches& stretches,
                                                           double width) const
{
    std::vector<std::vector<QColor>> behind;
    behind.reserve(stretches.size());
    for (const auto& [left, right] : stretches)
        behind.push_back(Under(left, right, width));
    return ContrastChoice::ReadableOnAll(behind);
}

} // namespace Vellumory::Platform
