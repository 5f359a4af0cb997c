#pragma once

#include <QRectF>

namespace Vellumory::Platform {

// Frames in this program are given in points, with the origin at the parent's bottom left and y
// growing upwards. Qt places widgets from the top left.
// Every conversion between the two goes through here.
class Frame
{
public:
    // A bottom-left-origin frame as a top-left-origin rectangle inside a parent of that height.
    static QRectF ToTopLeft(const QRectF& frame, double parentHeight)
    {
        return QRectF(frame.x(), parentHeight - frame.y() - frame.height(), frame.width(),
                      frame.height());
    }

    // A widget's top-left-origin geometry as a bottom-left-origin frame; the inverse of ToTopLeft.
    static QRectF ToBottomLeft(const QRectF& rect, double parentHeight)
    {
        return ToTopLeft(rect, parentHeight);
    }
};

} // namespace Vellumory::Platform
