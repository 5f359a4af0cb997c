#pragma once

#include "desktop/sys/Color.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace Vellumory::Desktop::Sys {

// The stored text of a colour: red, green, blue and alpha joined by "," without spaces, each the
// shortest decimal text that reads back as the same 32-bit float, with "." in every locale.
class ColorText
{
public:
    // The text of a colour, or none for a colour without red, green and blue components.
    static std::optional<QString> Format(const Color& color);
    // The colour of a text, or none unless it is exactly four readable numbers.
    static std::optional<Color> Parse(QStringView text);

    // With the value as 0.d1...dn x 10^e: fixed-point for e from -3 up to the larger of n and 9,
    // scientific ("1E-05", "1E+09") beyond; "NaN", "Infinity" and "-Infinity" for the rest.
    static QString FormatComponent(float value);
    // A decimal number, or NaN or Infinity in any letter case, with an optional sign and white
    // space around it; rounded to the nearest float, infinite beyond the float range.
    static std::optional<float> ParseComponent(QStringView field);
};

} // namespace Vellumory::Desktop::Sys
