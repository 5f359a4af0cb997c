#pragma once

#include <QColor>

namespace Vellumory::Desktop::Sys {

// A colour as the appearance code keeps, stores and applies it: either fixed red, green, blue
// and alpha components (32-bit floats, not clamped) or one of the two system colours that follow
// the desktop palette, light or dark. Only fixed colours have components that can be stored.
struct Color
{
    enum class Kind
    {
        Rgba,
        TextBackground,
        Text
    };

    Kind kind = Kind::Rgba;
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;

    static constexpr Color Rgba(float r, float g, float b, float a = 1)
    {
        return Color{Kind::Rgba, r, g, b, a};
    }
    static constexpr Color SystemTextBackground() { return Color{Kind::TextBackground}; }
    static constexpr Color SystemText() { return Color{Kind::Text}; }
    // The fixed colour with the components of color.
    static Color FromQColor(const QColor& color);
    // The colour a control shows (which keeps only 16 bits a channel) as a value: given, when
    // given still paints as shown, so that a system colour stays one and components stay exact;
    // else the fixed colour of shown.
    static Color OfShown(const QColor& shown, const Color& given);

    bool HasRgb() const { return kind == Kind::Rgba; }

    // The colour to paint with now; system colours resolve against the application palette.
    QColor ToQColor() const;

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace Vellumory::Desktop::Sys
