/*
 * Converts font sizes between the application's points and Qt's font points; a pixel-sized font
 * reports its pixel count.
 */
#include "platform/Points.h"

namespace Vellumory::Platform {

QFont Points::FontOfSize(QFont font, qreal points)
{
    font.setPointSizeF(points * QtFontPoints);
    return font;
}

qreal Points::FontSize(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() / QtFontPoints;
}

} // namespace Vellumory::Platform
