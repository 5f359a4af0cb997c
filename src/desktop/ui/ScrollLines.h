#pragma once

// The editor scrolls by whole visual lines. The scroll offset kept between launches is in pixels:
// the distance from the top of the text to the top of the view, which is 0 on the first line and
// the margin above the text plus one line pitch per line above on every later line. Lines are
// counted as Qt's plain-text layout counts them, so neither direction lays out the lines above.

#include <QtGlobal>

namespace Vellumory::Desktop::UI {

class ScrollLines
{
public:
    // The offset of the view with the given line at its top.
    static qreal OffsetOf(int line, qreal margin, qreal pitch);

    // The line, at most lastLine, whose offset lies nearest to the given offset; the first line
    // for an offset that is no number or below 0.
    static int LineNearest(qreal offset, qreal margin, qreal pitch, int lastLine);
};

} // namespace Vellumory::Desktop::UI
