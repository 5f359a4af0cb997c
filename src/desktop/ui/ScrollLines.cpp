#include "desktop/ui/ScrollLines.h"

#include <algorithm>
#include <cmath>

namespace Vellumory::Desktop::UI {

qreal ScrollLines::OffsetOf(int line, qreal margin, qreal pitch)
{
    return line <= 0 ? 0 : margin + line * pitch;
}

int ScrollLines::LineNearest(qreal offset, qreal margin, qreal pitch, int lastLine)
{
    if (!(offset > 0) || !(pitch > 0) || lastLine <= 0) {
        return 0;
    }
    // The second line lies one margin further down than the others' pitch suggests.
    if (offset < OffsetOf(1, margin, pitch) / 2) {
        return 0;
    }
    const qreal lines = std::min((offset - margin) / pitch, static_cast<qreal>(lastLine));
    return std::clamp(static_cast<int>(std::lround(lines)), 1, lastLine);
}

} // namespace Vellumory::Desktop::UI
