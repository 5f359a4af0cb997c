#pragma once

// Sizes in points, as the application's look and its stored settings give them, are
// device-independent pixels on this desktop: an 18-point font is 18 pixels high. Qt's own font
// point is 1/72 inch, 4/3 of a device-independent pixel at its reference 96 dots per inch, so
// every font size in points goes through here on its way to and from Qt.

#include <QFont>

namespace Vellumory::Platform {

class Points
{
public:
    // Qt font points per point.
    static constexpr qreal QtFontPoints = 72.0 / 96.0;

    // The font at a size of points.
    static QFont FontOfSize(QFont font, qreal points);

    // The font's size in points; a font sized in pixels is that many points.
    static qreal FontSize(const QFont& font);
};

} // namespace Vellumory::Platform
