#pragma once

// Breaks the text of a block into lines of one width exactly as Qt's word-boundary-or-anywhere
// wrapping does, in time that grows with the text's length. Qt looks for the end of a word before
// it breaks a line anywhere, and in a run without break opportunities it searches to the end of
// the run for every line: minutes for a line of a megabyte.

#include <QChar>
#include <QString>
#include <QtGlobal>

class QTextLayout;
class QTextLine;

namespace Vellumory::Desktop::UI {

class LineWrapper
{
public:
    // Creates the lines of a layout of text between its beginLayout() and endLayout(), each
    // with its leading included and the given width, one below the other from (left, 0), as
    // Qt's plain-text layout places them; answers their height. The layout of a block holds no
    // text of its own: the block's text is given. A layout with another wrap mode than
    // word-boundary-or-anywhere is broken by Qt's rule for that mode.
    static qreal LayOut(QTextLayout& layout, const QString& text, qreal width, qreal left);

    // The distance from the top of a line to the top of the next that Qt's plain-text layout
    // leaves.
    static qreal NaturalPitch(const QTextLine& line);

    // True for the characters between any two of which Unicode's line breaking finds no break
    // opportunity: ASCII letters, digits, '_' and '='.
    static bool NeverBreaksWithin(QChar c);
};

} // namespace Vellumory::Desktop::UI
