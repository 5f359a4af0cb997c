#pragma once

// What lies behind a title bar: one colour (the bar's own face, or the window's background
// under a transparent bar) or a horizontal gradient from its left to its right edge. Answers
// the foreground that reads best over any stretch of the bar.

#include <QColor>
#include <optional>
#include <utility>
#include <vector>

namespace Vellumory::Platform {

class TitleBarBackdrop
{
public:
    explicit TitleBarBackdrop(const QColor& color = Qt::white);
    TitleBarBackdrop(const QColor& start, const QColor& end);

    // The colour at a fraction of the bar's width from its left edge (0 to 1), mixed linearly
    // between the ends as a linear gradient is painted. Drawn opaque.
    QColor At(double fraction) const;

    // The colours under the columns left to right of a bar width wide, a few pixels apart and
    // both ends included.
    std::vector<QColor> Under(double left, double right, double width) const;

    // Light or dark, whichever reads best over everything under the columns left to right.
    QColor ForegroundUnder(double left, double right, double width) const;

    // Stretches of a bar, each from its left to its right column.
    using Stretches = std::vector<std::pair<double, double>>;
    // Light or dark when that one colour reads well over everything under each of the
    // stretches, so that the bar's elements all share it; nothing when no one colour does.
    std::optional<QColor> OneForegroundUnder(const Stretches& stretches, double width) const;

    friend bool operator==(const TitleBarBackdrop&, const TitleBarBackdrop&) = default;

private:
    QColor start_;
    QColor end_;
};

} // namespace Vellumory::Platform
