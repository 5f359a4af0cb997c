/*
 * Converts between Color values and QColor: system kinds resolve against the current application
 * palette on each call, and OfShown keeps the given Color whenever it still paints as the shown
 * QColor.
 */
#include "desktop/sys/Color.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

namespace Vellumory::Desktop::Sys {

Color Color::FromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return Rgba(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

Color Color::OfShown(const QColor& shown, const Color& given)
{
    return shown == given.ToQColor() ? given : FromQColor(shown);
}

QColor Color::ToQColor() const
{
    switch (kind) {
    case Kind::TextBackground:
        return QGuiApplication::palette().color(QPalette::Base);
    case Kind::Text:
        return QGuiApplication::palette().color(QPalette::Text);
    case Kind::Rgba:
        break;
    }
    // Stored components may lie outside 0 to 1, and only the painted QColor is clamped, so a red
    // of 1.2 paints as 1.
    const auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return QColor::fromRgbF(unit(red), unit(green), unit(blue), unit(alpha));
}

} // namespace Vellumory::Desktop::Sys
