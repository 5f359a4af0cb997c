#pragma once

// A window frame as the defaults store keeps it, "x y width height" in device-independent pixels
// with the origin top left, and the fitting of a saved frame onto the screens there are now.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>
#include <optional>

namespace Vellumory::Platform {

class SavedFrame
{
public:
    // The smallest frame a restored window gets, unless its screen is smaller still.
    static constexpr QSize MinimumSize{320, 200};

    static QString Format(const QRect& frame);

    // The frame of a saved text fitted onto the screen it overlaps most (available areas given):
    // no larger than that screen, no smaller than MinimumSize, and moved wholly onto it. None
    // when the text is no frame (four whole numbers, width and height above 0) or the frame
    // overlaps no screen.
    static std::optional<QRect> Restore(QStringView text, const QList<QRect>& screens);
};

} // namespace Vellumory::Platform
