#pragma once

// What CaretGeometry needs to know about laid-out text to place the caret, the selection and the
// scrolling: line fragment rectangles, glyph positions, the empty last line, padding, the
// container origin and the view's edges. The editor answers it from its text layout; tests answer
// it from a table.

#include <QChar>
#include <QPointF>
#include <QRectF>
#include <optional>

namespace Vellumory::Desktop::UI {

// The two measures CaretGeometry takes from the view's font: the block caret is one space wide
// and at most one font line high; the line highlight of an empty note is one font line high.
struct FontMetrics
{
    // Advance of one space.
    qreal SpaceWidth = 0;
    // Ascent plus descent plus leading: one line of the font, without extra line spacing.
    qreal LineHeight = 0;
};

// Positions are in text-container coordinates (x to the right, y downwards) unless a member says
// view coordinates, which are container coordinates offset by ContainerOrigin().
class TextGeometry
{
public:
    virtual ~TextGeometry() = default;

    // Length of the text in UTF-16 code units.
    virtual qsizetype Length() const = 0;
    // The character at index, 0 <= index < Length(); a line break reads as '\n'.
    virtual QChar CharAt(qsizetype index) const = 0;

    // The rectangle of the visual line (line fragment) holding the character at index,
    // 0 <= index < Length(); the fragment spans the container's width, padding included.
    virtual QRectF LineFragmentRect(qsizetype index) const = 0;
    // The x of the character at index relative to the left of its line fragment.
    virtual qreal GlyphX(qsizetype index) const = 0;
    // The fragment of the empty line after a final line break; zero height when there is none.
    virtual QRectF ExtraLineFragmentRect() const = 0;
    // The inset of the text from either side of a line fragment.
    virtual qreal LineFragmentPadding() const = 0;
    // Where the container's origin lies in view coordinates.
    virtual QPointF ContainerOrigin() const = 0;
    // The view's font, or none when it has no font.
    virtual std::optional<FontMetrics> Font() const = 0;
    // Width of the view.
    virtual qreal ViewWidth() const = 0;

    // The index of the first character of the first visual line whose fragment reaches below y;
    // Length() when there is none. Lets a painter start at the first line it has to paint.
    virtual qsizetype LineStartBelow(qreal y) const = 0;

    // In view coordinates: y, or the top edge of the view when that lies lower.
    virtual qreal NotAboveViewTop(qreal y) const = 0;
    // In view coordinates: y, or the bottom edge of the view when that lies higher.
    virtual qreal NotBelowViewBottom(qreal y) const = 0;
};

} // namespace Vellumory::Desktop::UI
