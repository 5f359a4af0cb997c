#include "desktop/ui/LineWrapper.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace Vellumory::Desktop::UI {

namespace {

// True when no break opportunity lies between the characters from first to last, both included.
bool Unbreakable(const QString& text, qsizetype first, qsizetype last)
{
    for (qsizetype i = first; i <= last; ++i) {
        if (!LineWrapper::NeverBreaksWithin(text.at(i))) {
            return false;
        }
    }
    return true;
}

} // namespace

qreal LineWrapper::LayOut(QTextLayout& layout, const QString& text, qreal width, qreal left)
{
    // Every line is first broken anywhere, which measures only what fits. When no break
    // opportunity lies within what fits and up to the character after it, the first word is
    // wider than the line, and Qt would break the line anywhere too; otherwise the line is laid
    // out again by Qt's own word-boundary rule, whose search ends at the first break
    // opportunity past the line. Only characters known to give no break opportunity take the
    // short way; a run of others is searched as Qt searches it.
    const QTextOption own = layout.textOption();
    const bool search = own.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    QTextOption anywhere = own;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        if (search) {
            layout.setTextOption(anywhere);
            line.setLineWidth(width);
            layout.setTextOption(own);
        }
        const qsizetype start = line.textStart();
        const qsizetype end = start + line.textLength();
        if (!search || end > text.size() ||
            !Unbreakable(text, start, std::min(end, text.size() - 1))) {
            line.setLineWidth(width);
        }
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
