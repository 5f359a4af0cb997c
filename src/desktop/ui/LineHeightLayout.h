#pragma once

// The editor's document layout: Qt's plain-text layout, which gives every visual line the natural
// height of its font, with each line made a multiple of that height (1.2 makes it 1.2 times the
// natural height). The text stays at the top of its line; the added space lies below it.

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

    // The distance from the top of one line to the next for a line of the document's default
    // font, spacing included: the height of every line of a note in one font.
    qreal LinePitch() const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // The width the views wrap the text at.
    qreal WrapWidth() const;
    // A block long enough that Qt's wrapping would spend long searching for word ends, which
    // wraps at the text width: it is laid out by LineWrapper, not by Qt.
    bool IsLongWrappedBlock(const QTextBlock& block) const;
    // Lays out such a block as Qt's plain-text layout would, keeping the shaped text of a very
    // long one for the paintings that follow, and tells the views when the number of lines
    // changed.
    void LayOutLongBlock(const QTextBlock& block);

    float multiple_ = 1;
    // The number of blocks at the last change, as Qt's layout counts them to tell whether a
    // change stayed within one block.
    int blockCount_ = 1;
};

} // namespace Vellumory::Desktop::UI
