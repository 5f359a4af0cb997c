#include "desktop/ui/LineWrapper.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <climits>
#include <cmath>

namespace Vellumory::Desktop::UI {

namespace {

// The end of the run of characters that never break within from first on: the first index from
// first that holds another character, or the text's length.
qsizetype RunEnd(const QString& text, qsizetype first)
{
    const auto end =
        std::find_if_not(text.begin() + first, text.end(), LineWrapper::NeverBreaksWithin);
    return end - text.begin();
}

// Lays the line out, broken anywhere, as a measuring line somewhat wider than width that takes no
// more clusters than the run has characters from the line's start, and answers true when what it
// took lies within the run and is wider than width. The first measuring line is a quarter wider
// than width, which takes the cluster crossing width unless that cluster with its overhang is
// wider than the quarter; a line twice as wide is tried then.
bool RunWiderThan(QTextLine& line, qsizetype runEnd, qreal width)
{
    const qsizetype start = line.textStart();
    const int clusters = static_cast<int>(std::min<qsizetype>(runEnd - start, INT_MAX));
    for (const qreal factor : {1.25, 2.0}) {
        line.setNumColumns(clusters, factor * width);
        const qsizetype end = start + line.textLength();
        if (end > runEnd) {
            return false;
        }
        if (line.horizontalAdvance() > width) {
            return true;
        }
        if (end == runEnd) {
            return false;
        }
    }
    return false;
}

} // namespace

qreal LineWrapper::LayOut(QTextLayout& layout, const QString& text, qreal width, qreal left)
{
    // Qt's rule takes the line's first word whole, however wide, and breaks the line anywhere
    // instead when what it took is wider than the line. Finding the end of a word costs the rest
    // of its run, for every line of a long run without break opportunities. A line that starts
    // in a run of characters that never break within (NeverBreaksWithin) is measured first: its
    // first word holds the whole run, so when a part of the run from the line's start is wider
    // than the line, so is the word, and Qt would break the line anywhere; it is broken anywhere
    // at once. (The word is at least as wide as its part since no glyph of a font for text
    // advances backwards.) Every other line is laid out by Qt's rule. A line keeps the tallest
    // font of all the text it was ever laid out with, and the measuring takes in only the run,
    // which Qt's rule takes in too.
    const QTextOption own = layout.textOption();
    const bool search = own.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    QTextOption anywhere = own;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    qsizetype runEnd = 0;
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        const qsizetype start = line.textStart();
        if (search && start >= runEnd) {
            runEnd = RunEnd(text, start);
        }
        bool wider = false;
        if (search && start < runEnd) {
            layout.setTextOption(anywhere);
            wider = RunWiderThan(line, runEnd, width);
        }
        layout.setTextOption(wider ? anywhere : own);
        line.setLineWidth(width);
        layout.setTextOption(own);
        line.setPosition(QPointF(left, height));
        height += NaturalPitch(line);
    }
    return height;
}

qreal LineWrapper::NaturalPitch(const QTextLine& line)
{
    return line.height() + (line.leading() < 0 ? std::ceil(line.leading()) : 0);
}

bool LineWrapper::NeverBreaksWithin(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'_' || u == u'=';
}

} // namespace Vellumory::Desktop::UI
