/*
 * Answers geometry questions about a plain-text document in a view: character and line fragment
 * rectangles, caret x, the visual line at a y, and clamping of y to the view's edges. Block tops
 * are kept in container coordinates, with the first visible block's top at 0, and origin_ turns
 * them into view coordinates. placed_ holds a run of consecutive blocks, each with its number and
 * top, and grows upward or downward only as a question needs. With Reach::Viewport it never grows
 * upward and stops growing downward past the viewport's bottom. FragmentAt remembers the block of
 * the last index it looked up.
 */
#include "desktop/ui/PlainTextGeometry.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <ranges>

namespace Vellumory::Desktop::UI {

PlainTextGeometry::PlainTextGeometry(const QTextDocument& document,
                                     const QTextBlock& firstVisibleBlock, QPointF contentOffset,
                                     QSizeF viewportSize, FontMetrics font, Reach reach)
    : document_(document), origin_(contentOffset), viewportSize_(viewportSize), font_(font),
      reach_(reach), padding_(document.documentMargin())
{
    // Without a valid first visible block, placing starts at the document's first block; either
    // way the starting block's top is 0, the origin for every Top.
    const QTextBlock first =
        firstVisibleBlock.isValid() ? firstVisibleBlock : document.firstBlock();
    placed_.push_back(PlacedBlock{first, first.blockNumber(), 0});
}

qsizetype PlainTextGeometry::Length() const
{
    // The document counts one more character than its text: the final paragraph separator.
    return document_.characterCount() - 1;
}

QChar PlainTextGeometry::CharAt(qsizetype index) const
{
    const QChar c = document_.characterAt(static_cast<int>(index));
    // Callers see the break between two blocks as '\n', not as Qt's paragraph separator.
    return c == QChar::ParagraphSeparator ? QChar(u'\n') : c;
}

QRectF PlainTextGeometry::LineFragmentRect(qsizetype index) const
{
    const Fragment fragment = FragmentAt(index);
    return RectOf(fragment.Block, fragment.BlockTop, fragment.BlockHeight, fragment.Line);
}

qreal PlainTextGeometry::GlyphX(qsizetype index) const
{
    const Fragment fragment = FragmentAt(index);
    const QTextLine line = fragment.Block.layout()->lineAt(fragment.Line);
    // The x is measured from the fragment's left edge, which RectOf puts one padding left of the
    // line: a line at x 10 with padding 4 gives cursorToX minus 6.
    return line.cursorToX(fragment.PositionInBlock) - (line.x() - padding_);
}

QRectF PlainTextGeometry::ExtraLineFragmentRect() const
{
    // After a final line break the document ends with an empty block of its own.
    const QTextBlock last = document_.lastBlock();
    // The empty last block has length 1, its separator only; a single block or a last block
    // holding text has no extra fragment, and an empty rectangle answers.
    if (document_.blockCount() < 2 || last.length() != 1) {
        return {};
    }
    const qreal height = Height(last);
    return RectOf(last, TopOf(last), height, 0);
}

qreal PlainTextGeometry::LineFragmentPadding() const
{
    return padding_;
}

QPointF PlainTextGeometry::ContainerOrigin() const
{
    return origin_;
}

std::optional<FontMetrics> PlainTextGeometry::Font() const
{
    return font_;
}

qreal PlainTextGeometry::ViewWidth() const
{
    return viewportSize_.width();
}

qsizetype PlainTextGeometry::LineStartBelow(qreal y) const
{
    // Grows upward while the first placed block still starts below y; with Viewport reach this
    // stops at once.
    while (placed_.front().Top > y && ExtendUp()) {
    }
    for (std::size_t i = 0;; ++i) {
        // Past the last placed block with nothing more to place, y lies below all reachable text,
        // so the end of the text answers.
        if (i == placed_.size() && !ExtendDown()) {
            return Length();
        }
        const PlacedBlock& placed = placed_[i];
        const qreal bottom = placed.Top + Height(placed.Block);
        // The first block whose bottom lies below y holds the line, and that line's start as a
        // document position answers.
        if (bottom > y) {
            const int line = LineIndexAt(placed.Block, placed.Top, y);
            return placed.Block.position() + placed.Block.layout()->lineAt(line).textStart();
        }
    }
}

qreal PlainTextGeometry::NotAboveViewTop(qreal y) const
{
    // The view begins one margin above the first block.
    const auto viewTop = [this] { return origin_.y() + placed_.front().Top - padding_; };
    while (viewTop() > y && ExtendUp()) {
    }
    // Only once the document's first block is placed is the view's top known; until then y is
    // returned as given.
    return placed_.front().Number == 0 ? std::max(y, viewTop()) : y;
}

qreal PlainTextGeometry::NotBelowViewBottom(qreal y) const
{
    // The last block's height includes the margin below it.
    const auto viewBottom = [this] {
        return origin_.y() + placed_.back().Top + Height(placed_.back().Block);
    };
    while (viewBottom() < y && ExtendDown()) {
    }
    // Clamped only once the document's last block is placed, since only then is the view's bottom
    // known.
    return placed_.back().Block.next().isValid() ? y : std::min(y, viewBottom());
}

PlainTextGeometry::VisualLine PlainTextGeometry::LineAt(qreal y) const
{
    // The placed tops are container coordinates; subtracting origin_ moves the view's y into them.
    const qreal containerY = y - origin_.y();
    while (placed_.front().Top > containerY && ExtendUp()) {
    }
    std::size_t i = 0;
    // Walks down to the block whose bottom lies below y; at the last reachable block it stops
    // there, so a y below all the text yields that block's last line.
    while (placed_[i].Top + Height(placed_[i].Block) <= containerY) {
        if (i + 1 == placed_.size() && !ExtendDown()) {
            break;
        }
        ++i;
    }
    const PlacedBlock& placed = placed_[i];
    const int index = LineIndexAt(placed.Block, placed.Top, containerY);
    const QTextLine line = placed.Block.layout()->lineAt(index);
    // Height runs from this line's top to the next line's top, spacing included, while TextHeight
    // is the line's own height.
    return VisualLine{placed.Block.firstLineNumber() + index, origin_.y() + placed.Top + line.y(),
                      FragmentHeight(placed.Block, Height(placed.Block), index), line.height()};
}

qreal PlainTextGeometry::OntoLineText(qreal y) const
{
    const VisualLine line = LineAt(y);
    // A y in the space below a line's text but within its height moves to the middle of the text:
    // with Top 100, TextHeight 20 and Height 24, y 122 gives 110 and y 118 stays.
    const bool belowText = y >= line.Top + line.TextHeight && y < line.Top + line.Height;
    return belowText ? line.Top + line.TextHeight / 2 : y;
}

qreal PlainTextGeometry::Height(const QTextBlock& block) const
{
    // Asking the layout for the block's rectangle also lays the block out when it is not yet.
    return document_.documentLayout()->blockBoundingRect(block).height();
}

bool PlainTextGeometry::ExtendUp() const
{
    if (reach_ == Reach::Viewport) {
        return false;
    }
    const PlacedBlock& front = placed_.front();
    const QTextBlock previous = front.Block.previous();
    if (!previous.isValid()) {
        return false;
    }
    // The previous block's top lies its own height above the current first block's top.
    placed_.push_front(PlacedBlock{previous, front.Number - 1, front.Top - Height(previous)});
    return true;
}

bool PlainTextGeometry::ExtendDown() const
{
    const PlacedBlock& back = placed_.back();
    // With Viewport reach, growth stops once the last placed block starts at or below the
    // viewport's bottom edge.
    if (reach_ == Reach::Viewport && origin_.y() + back.Top >= viewportSize_.height()) {
        return false;
    }
    const QTextBlock next = back.Block.next();
    if (!next.isValid()) {
        return false;
    }
    placed_.push_back(PlacedBlock{next, back.Number + 1, back.Top + Height(back.Block)});
    return true;
}

qreal PlainTextGeometry::TopOf(const QTextBlock& block) const
{
    const int number = block.blockNumber();
    if (number < placed_.front().Number) {
        while (number < placed_.front().Number && ExtendUp()) {
        }
        if (number < placed_.front().Number) {
            // Out of reach above: it ends where the placed blocks begin.
            return placed_.front().Top - Height(block);
        }
    }
    while (number > placed_.back().Number && ExtendDown()) {
    }
    if (number > placed_.back().Number) {
        // Out of reach below: it begins with the first block below the viewport.
        return placed_.back().Top;
    }
    // The placed blocks are consecutive, so the block number's offset from the first placed one is
    // its index.
    return placed_[static_cast<std::size_t>(number - placed_.front().Number)].Top;
}

PlainTextGeometry::Fragment PlainTextGeometry::FragmentAt(qsizetype index) const
{
    // The cached block is looked up again only when the index falls outside its span from its
    // position to position plus length.
    if (!lastBlock_.isValid() || index < lastBlockStart_ || index >= lastBlockEnd_) {
        lastBlock_ = document_.findBlock(static_cast<int>(index));
        lastBlockStart_ = lastBlock_.position();
        lastBlockEnd_ = lastBlockStart_ + lastBlock_.length();
        lastBlockHeight_ = Height(lastBlock_);
        lastBlockTop_ = TopOf(lastBlock_);
    }
    const int position = static_cast<int>(index - lastBlockStart_);
    const QTextLayout* layout = lastBlock_.layout();
    // The last line that starts at or before the position holds it.
    const auto later = std::views::iota(1, std::max(layout->lineCount(), 1));
    const auto past = std::ranges::partition_point(
        later, [&](int l) { return layout->lineAt(l).textStart() <= position; });
    const int line = static_cast<int>(std::ranges::distance(later.begin(), past));
    return Fragment{lastBlock_, lastBlockTop_, lastBlockHeight_, line, position};
}

QRectF PlainTextGeometry::RectOf(const QTextBlock& block, qreal blockTop, qreal blockHeight,
                                 int line) const
{
    const QTextLine textLine = block.layout()->lineAt(line);
    // The rectangle starts one padding left of the line and is two paddings wider than it.
    return QRectF(textLine.x() - padding_, blockTop + textLine.y(), textLine.width() + 2 * padding_,
                  FragmentHeight(block, blockHeight, line));
}

qreal PlainTextGeometry::FragmentHeight(const QTextBlock& block, qreal blockHeight, int line) const
{
    const QTextLayout* layout = block.layout();
    const qreal top = layout->lineAt(line).y();
    // Any line but the last reaches from its top to the next line's top.
    if (line + 1 < layout->lineCount()) {
        return layout->lineAt(line + 1).y() - top;
    }
    // The last block's height takes in the margin below the text.
    return blockHeight - (block.next().isValid() ? 0 : padding_) - top;
}

int PlainTextGeometry::LineIndexAt(const QTextBlock& block, qreal blockTop, qreal y) const
{
    // Called only for its effect of laying the block out before its lines are read.
    Height(block);
    const QTextLayout* layout = block.layout();
    // Fragments follow one another without gaps: the line holding y is the last one that starts
    // at or above it.
    const auto later = std::views::iota(1, std::max(layout->lineCount(), 1));
    const auto below = std::ranges::partition_point(
        later, [&](int l) { return blockTop + layout->lineAt(l).y() <= y; });
    return static_cast<int>(std::ranges::distance(later.begin(), below));
}

} // namespace Vellumory::Desktop::UI
