#pragma once

// The editor's document layout: Qt's plain-text layout, which gives every visual line the natural
// height of its font, with each line made a multiple of that height (1.2 makes it 1.2 times the
// natural height). The text stays at the top of its line; the added space lies below it. While the
// text wraps to the width its view gives, the blocks are laid out here rather than by Qt.

#include <QPlainTextDocumentLayout>

namespace Vellumory::Desktop::UI {

class LineHeightLayout final : public QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    explicit LineHeightLayout(QTextDocument* document);

    // The multiple of the natural height that every line takes; 1 at first.
    float LineHeightMultiple() const;

    // Takes the multiple and places every line anew. The spacing is a look kept here, not a
    // format of the text, so the document records no edit and tells of no change.
    void SetLineHeightMultiple(float multiple);

    // Lays the block out when it is not yet, places its lines at their spaced positions and
    // answers the rectangle that holds them.
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // Takes the width of the view's text area, to which the text wraps unless its text option
    // says it does not; 0, the first value, leaves the layout to Qt. The view gives it whenever
    // its text area is resized. While the text wraps at a width given before, a new width marks
    // every block to be laid out anew, and the answer is true: Qt's view need not lay the text
    // out again. Otherwise the answer is false, and Qt's view lays the text out at the new width.
    bool Rewrap(qreal width);

    // While the text wraps, as wide as the text area: no line reaches beyond it.
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;

    // The distance from the top of one line to the next for a line of the document's default
    // font, spacing included: the height of every line of a note in one font.
    qreal LinePitch() const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // True while the text is broken into lines at the wrap width.
    bool Wraps() const;
    // The width at which the block is laid out here, or 0 where Qt's layout lays it out.
    qreal OwnLayoutWidth(const QTextBlock& block) const;
    // Breaks the block into lines of the width as Qt's plain-text layout does and records its
    // line count.
    void LayOut(const QTextBlock& block, qreal width);

    float multiple_ = 1;
    qreal wrapWidth_ = 0;
    int blockCount_;
    bool tellingSize_ = false;
};

} // namespace Vellumory::Desktop::UI
