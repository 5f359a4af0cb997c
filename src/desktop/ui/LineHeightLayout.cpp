#include "desktop/ui/LineHeightLayout.h"

#include "desktop/ui/LineWrapper.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace Vellumory::Desktop::UI {

namespace {

// Qt keeps line positions in 26.6 fixed point, which reaches to about 2^25 pixels; a block whose
// spaced lines would reach beyond 2^24 keeps its natural line positions.
constexpr qreal MaxBlockHeight = 1 << 24;

// The length from which a block is laid out by LineWrapper: below it Qt's search for word ends
// costs less than a millisecond.
constexpr int LongBlockLength = 4096;

// The length from which a block's layout keeps its shaped text, about 40 bytes a character:
// below it shaping the block again for a painting costs less than a millisecond.
constexpr int CachedBlockLength = 1 << 16;

// The distance from the top of one line to the next that Qt's plain-text layout leaves.
qreal NaturalPitch(const QTextLine& line)
{
    return line.height() + (line.leading() < 0 ? std::ceil(line.leading()) : 0);
}

} // namespace

LineHeightLayout::LineHeightLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

float LineHeightLayout::LineHeightMultiple() const
{
    return multiple_;
}

void LineHeightLayout::SetLineHeightMultiple(float multiple)
{
    if (multiple == multiple_) {
        return;
    }
    multiple_ = multiple;
    // The spacing moves lines, it does not break them: the lines already laid out keep their
    // breaks and are placed anew by blockBoundingRect, which every view asks before it reads
    // them. Laying the text out again would cost a long line its whole layout.
    Q_EMIT documentSizeChanged(documentSize());
    Q_EMIT update();
}

QRectF LineHeightLayout::blockBoundingRect(const QTextBlock& block) const
{
    // Qt's layout positions the lines whenever it lays a block out, and every view asks for the
    // block's rectangle before it reads the lines, so the lines are spaced here.
    if (block.isValid() && block.layout()->lineCount() == 0 && IsLongWrappedBlock(block)) {
        const_cast<LineHeightLayout*>(this)->LayOutLongBlock(block);
    }
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!block.isValid() || !block.isVisible()) {
        return rect;
    }
    QTextLayout* layout = block.layout();
    const int count = layout->lineCount();
    qreal height = 0;
    for (int i = 0; i < count; ++i) {
        const qreal pitch = NaturalPitch(layout->lineAt(i)) * multiple_;
        if (!(pitch > 0)) {
            return rect;
        }
        height += pitch;
    }
    if (!(height <= MaxBlockHeight)) {
        return rect;
    }
    qreal top = 0;
    for (int i = 0; i < count; ++i) {
        QTextLine line = layout->lineAt(i);
        line.setPosition(QPointF(line.x(), top));
        top += NaturalPitch(line) * multiple_;
    }
    rect.setHeight(height + (block.next().isValid() ? 0 : document()->documentMargin()));
    return rect;
}

qreal LineHeightLayout::LinePitch() const
{
    // A line laid out as Qt's plain-text layout lays out the lines of a block.
    QTextLayout layout(QStringLiteral(" "), document()->defaultFont(), paintDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    const qreal natural = NaturalPitch(line);
    const qreal pitch = natural * multiple_;
    return pitch > 0 ? pitch : natural;
}

void LineHeightLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // A change within one long block lays that block out again as Qt's layout would, and tells
    // the views as it would.
    const QTextDocument* doc = document();
    const int blocks = doc->blockCount();
    const QTextBlock block = doc->findBlock(from);
    const bool withinBlock =
        blocks == blockCount_ &&
        block == doc->findBlock(std::max(0, from + charsRemoved + charsAdded - 1));
    blockCount_ = blocks;
    if (withinBlock && IsLongWrappedBlock(block)) {
        const qreal before =
            block.layout()->lineCount() > 0 ? blockBoundingRect(block).height() : -1;
        LayOutLongBlock(block);
        if (blockBoundingRect(block).height() == before) {
            Q_EMIT updateBlock(block);
        } else {
            Q_EMIT update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
        }
    } else {
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
    // Qt tells the views of a new size only when the number of lines changes. A change in place,
    // as of the line spacing, can change the lines' heights alone, and the views must fit their
    // scrolling range to that too.
    if (charsRemoved == charsAdded && charsAdded > 0) {
        Q_EMIT documentSizeChanged(documentSize());
    }
}

qreal LineHeightLayout::WrapWidth() const
{
    // Qt keeps the width to wrap at to itself; its frame is as wide as that width or as the
    // widest line, and a wrapped line is never wider than the width but for a single character
    // wider than the whole view.
    return frameBoundingRect(document()->rootFrame()).width();
}

bool LineHeightLayout::IsLongWrappedBlock(const QTextBlock& block) const
{
    const QTextOption option = document()->defaultTextOption();
    return block.isValid() && block.length() > LongBlockLength && WrapWidth() > 0 &&
           option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere &&
           !(option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators);
}

void LineHeightLayout::LayOutLongBlock(const QTextBlock& block)
{
    // Without its cache a layout gives its shaped text up after every use, and every painting,
    // even of the blinking caret alone, shapes the whole block again.
    QTextDocument* doc = document();
    const qreal margin = doc->documentMargin();
    QTextLayout* layout = block.layout();
    layout->setTextOption(doc->defaultTextOption());
    layout->setCacheEnabled(block.length() > CachedBlockLength);
    layout->beginLayout();
    LineWrapper::LayOut(*layout, block.text(), WrapWidth() - 2 * margin, margin);
    layout->endLayout();
    const int lines = doc->lineCount();
    QTextBlock(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    if (doc->lineCount() != lines) {
        Q_EMIT documentSizeChanged(documentSize());
    }
}

} // namespace Vellumory::Desktop::UI
