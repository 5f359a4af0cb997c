#include "desktop/ui/LineHeightLayout.h"

#include "desktop/ui/LineWrapper.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <utility>

namespace Vellumory::Desktop::UI {

namespace {

// Qt keeps line positions in 26.6 fixed point, which reaches to about 2^25 pixels; a block whose
// spaced lines would reach beyond 2^24 keeps its natural line positions.
constexpr qreal MaxBlockHeight = 1 << 24;

// The length from which a block is laid out here before the view has given its width: below it
// Qt's search for the ends of words costs less than a millisecond.
constexpr int LongBlockLength = 4096;

// The length from which a block's layout keeps its shaped text, about 40 bytes a character:
// below it shaping the block again for a painting costs less than a millisecond.
constexpr int CachedBlockLength = 1 << 16;

} // namespace

LineHeightLayout::LineHeightLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document), blockCount_(document->blockCount())
{}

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
    if (block.isValid() && block.layout()->lineCount() == 0) {
        if (const qreal width = OwnLayoutWidth(block); width > 0) {
            const_cast<LineHeightLayout*>(this)->LayOut(block, width);
        }
    }
    // Qt's layout positions the lines whenever it lays a block out, and every view asks for the
    // block's rectangle before it reads the lines, so the lines are spaced here.
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!block.isValid() || !block.isVisible()) {
        return rect;
    }
    QTextLayout* layout = block.layout();
    const int count = layout->lineCount();
    qreal height = 0;
    for (int i = 0; i < count; ++i) {
        const qreal pitch = LineWrapper::NaturalPitch(layout->lineAt(i)) * multiple_;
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
        top += LineWrapper::NaturalPitch(line) * multiple_;
    }
    rect.setHeight(height + (block.next().isValid() ? 0 : document()->documentMargin()));
    return rect;
}

bool LineHeightLayout::Rewrap(qreal width)
{
    const qreal previous = std::exchange(wrapWidth_, width);
    if (!(previous > 0) || !Wraps()) {
        return false;
    }
    if (width != previous) {
        // Qt's view would go through the blocks asking each for its layout, which makes one for
        // every block of a long note, and setting each block's line count, which updates the
        // document's tree of blocks; only the blocks laid out are touched here.
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            block.clearLayout();
            if (const int lines = block.isVisible() ? 1 : 0; block.lineCount() != lines) {
                block.setLineCount(lines);
            }
        }
        requestUpdate();
    }
    return true;
}

QSizeF LineHeightLayout::documentSize() const
{
    return Wraps() ? QSizeF(wrapWidth_, document()->lineCount())
                   : QPlainTextDocumentLayout::documentSize();
}

QRectF LineHeightLayout::frameBoundingRect(QTextFrame* frame) const
{
    return Wraps() ? QRectF(0, 0, wrapWidth_, std::numeric_limits<int>::max())
                   : QPlainTextDocumentLayout::frameBoundingRect(frame);
}

qreal LineHeightLayout::LinePitch() const
{
    // A line laid out as Qt's plain-text layout lays out the lines of a block.
    QTextLayout layout(QStringLiteral(" "), document()->defaultFont(), paintDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    const qreal natural = LineWrapper::NaturalPitch(line);
    const qreal pitch = natural * multiple_;
    return pitch > 0 ? pitch : natural;
}

void LineHeightLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // While the text wraps, an edit within one block is taken as Qt's layout takes it, with the
    // block laid out here (see LayOut): the block at once, then the views told of the block or,
    // when its height changed, of the whole text. Qt's layout takes any other edit by marking
    // the blocks it touched to be laid out when next asked for.
    const int blocks = std::exchange(blockCount_, document()->blockCount());
    const QTextBlock block = document()->findBlock(from);
    const qreal width = block.isValid() ? OwnLayoutWidth(block) : 0;
    if (width > 0 && blocks == blockCount_ &&
        block == document()->findBlock(std::max(0, from + charsRemoved + charsAdded - 1))) {
        // A block not laid out yet has no height to keep; asking for it would lay it out twice.
        const qreal height =
            block.layout()->lineCount() > 0 ? blockBoundingRect(block).height() : -1;
        LayOut(block, width);
        if (blockBoundingRect(block).height() == height) {
            Q_EMIT updateBlock(block);
        } else {
            requestUpdate();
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

bool LineHeightLayout::Wraps() const
{
    const QTextOption::WrapMode mode = document()->defaultTextOption().wrapMode();
    return wrapWidth_ > 0 && mode != QTextOption::NoWrap && mode != QTextOption::ManualWrap;
}

qreal LineHeightLayout::OwnLayoutWidth(const QTextBlock& block) const
{
    if (Wraps()) {
        return wrapWidth_;
    }
    // Before the view has given its width, Qt's layout lays the text out at its own; a long
    // block is laid out here at that width all the same, for Qt's search for the ends of words
    // would take minutes in a long run without break opportunities (see LineWrapper).
    const QTextOption::WrapMode mode = document()->defaultTextOption().wrapMode();
    if (mode != QTextOption::WrapAtWordBoundaryOrAnywhere || block.length() <= LongBlockLength) {
        return 0;
    }
    return QPlainTextDocumentLayout::frameBoundingRect(document()->rootFrame()).width();
}

void LineHeightLayout::LayOut(const QTextBlock& block, qreal width)
{
    // Qt's layoutBlock also keeps track of the widest line, for the horizontal scrolling range.
    // When the line it holds for the widest gets narrower, it asks every block of the text for
    // its width, which makes a QTextLayout for each: in a long note, many milliseconds and
    // megabytes on one key. Wrapped text is never wider than the view, so the widest line is
    // of no use here and the block is laid out without it.
    QTextDocument* document = this->document();
    const qreal margin = document->documentMargin();
    QTextLayout* layout = block.layout();
    layout->setTextOption(document->defaultTextOption());
    // Without its cache a layout gives its shaped text up after every use, and every painting,
    // even of the blinking caret alone, shapes the whole block again.
    layout->setCacheEnabled(block.length() > CachedBlockLength);
    layout->beginLayout();
    LineWrapper::LayOut(*layout, block.text(), width - 2 * margin, margin);
    layout->endLayout();

    const int lines = document->lineCount();
    QTextBlock(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    // The views take a new size by laying out the blocks they show, which can come back here;
    // they are told once.
    if (document->lineCount() != lines && !tellingSize_) {
        const QScopedValueRollback telling(tellingSize_, true);
        Q_EMIT documentSizeChanged(documentSize());
    }
}

} // namespace Vellumory::Desktop::UI
