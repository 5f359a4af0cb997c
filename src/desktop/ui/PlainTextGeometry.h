#pragma once

// Answers the editor's geometry questions from the layout of a plain-text document as a
// QPlainTextEdit shows it. The container is the document's text width, its origin the editor's
// content offset (the top of the first visible block in the viewport), and the line fragment
// padding the document margin. A line fragment reaches from the top of its line to the top of the
// next, so that it takes in the space that line spacing adds below the text. Block positions are
// found by walking from the first visible block and kept only for the life of one instance, so an
// instance serves one paint or one scroll.

#include "desktop/ui/TextGeometry.h"

#include <QSizeF>
#include <QTextBlock>
#include <deque>

class QTextDocument;

namespace Vellumory::Desktop::UI {

class PlainTextGeometry final : public TextGeometry
{
public:
    enum class Reach
    {
        // Blocks outside the viewport are only placed somewhere outside it, without walking to
        // them: enough for painting, at a cost that does not grow with the text.
        Viewport,
        // Every block is placed where it lies.
        WholeText
    };

    PlainTextGeometry(const QTextDocument& document, const QTextBlock& firstVisibleBlock,
                      QPointF contentOffset, QSizeF viewportSize, FontMetrics font, Reach reach);

    qsizetype Length() const override;
    QChar CharAt(qsizetype index) const override;
    QRectF LineFragmentRect(qsizetype index) const override;
    qreal GlyphX(qsizetype index) const override;
    QRectF ExtraLineFragmentRect() const override;
    qreal LineFragmentPadding() const override;
    QPointF ContainerOrigin() const override;
    std::optional<FontMetrics> Font() const override;
    qreal ViewWidth() const override;
    qsizetype LineStartBelow(qreal y) const override;
    qreal NotAboveViewTop(qreal y) const override;
    qreal NotBelowViewBottom(qreal y) const override;

    // A visual line by its number counted from the top of the document (the editor's vertical
    // scroll unit) with its top and height in view coordinates, and the height of its text.
    struct VisualLine
    {
        int Number = 0;
        qreal Top = 0;
        qreal Height = 0;
        qreal TextHeight = 0;
    };
    // The visual line at view y; the first or the last line when y lies above or below the text.
    VisualLine LineAt(qreal y) const;
    // View y, or the middle of its line's text when y lies in the space that line spacing adds
    // below the text: Qt finds the character under a point only within the text's own height.
    qreal OntoLineText(qreal y) const;

private:
    struct PlacedBlock
    {
        QTextBlock Block;
        int Number = 0;
        qreal Top = 0;
    };
    struct Fragment
    {
        QTextBlock Block;
        qreal BlockTop = 0;
        qreal BlockHeight = 0;
        int Line = 0;
        int PositionInBlock = 0;
    };

    qreal Height(const QTextBlock& block) const;
    // The height of the line's fragment in a block that is laid out and blockHeight high.
    qreal FragmentHeight(const QTextBlock& block, qreal blockHeight, int line) const;
    // Place one more block above or below those placed; false at the text's edge or, for the
    // viewport reach, outside the viewport.
    bool ExtendUp() const;
    bool ExtendDown() const;
    // The line of block holding container y, or its last line when y lies below the block.
    int LineIndexAt(const QTextBlock& block, qreal blockTop, qreal y) const;
    qreal TopOf(const QTextBlock& block) const;
    Fragment FragmentAt(qsizetype index) const;
    QRectF RectOf(const QTextBlock& block, qreal blockTop, qreal blockHeight, int line) const;

    const QTextDocument& document_;
    QPointF origin_;
    QSizeF viewportSize_;
    FontMetrics font_;
    Reach reach_;
    qreal padding_;
    // Consecutive blocks with their tops in container coordinates, grown on demand.
    mutable std::deque<PlacedBlock> placed_;
    // The block last asked for by character index, which the next question usually hits again.
    mutable QTextBlock lastBlock_;
    mutable qsizetype lastBlockStart_ = 0;
    mutable qsizetype lastBlockEnd_ = 0;
    mutable qreal lastBlockTop_ = 0;
    mutable qreal lastBlockHeight_ = 0;
};

} // namespace Vellumory::Desktop::UI
