/*
 * Pure functions that turn a TextGeometry and a selection into rectangles in view coordinates.
 * Each result is built in the text container's space and then shifted by ContainerOrigin. Where
 * the text has no font, CharacterWidth's fallback width stands in, and other sizes are derived
 * from it. The caret and the kept-visible line follow different indices, so the scroll target can
 * differ from the caret by one character. ScrollRect's rectangle and the visible span, taken along
 * one axis, are what ScrollDelta measures.
 */
#include "desktop/ui/CaretGeometry.h"

#include <algorithm>
#include <cmath>

namespace Vellumory::Desktop::UI {

namespace {

constexpr qreal NoFontCharacterWidth = 8.0;
constexpr qreal NoFontHighlightHeight = 16.0;
// With the fallback width of 8, a caret without a font is 12 high.
constexpr qreal CaretHeightPerWidthWithoutFont = 1.5;
// Fragment tops within this many pixels of each other count as the same visual line.
constexpr qreal SameLineTolerance = 0.5;
constexpr qreal ScrollMarginLines = 3.0;

bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

qreal CaretGeometry::CharacterWidth(const std::optional<FontMetrics>& font)
{
    return font ? font->SpaceWidth : NoFontCharacterWidth;
}

// For selection (4, 3) with the caret at the end this gives 7; an empty selection gives its
// location even when the flag is set.
qsizetype CaretGeometry::CaretIndex(TextRange selection, bool caretAtSelectionEnd)
{
    return caretAtSelectionEnd && selection.Length > 0 ? selection.End() : selection.Location;
}

std::optional<QRectF> CaretGeometry::BlockCaret(const TextGeometry& geometry, TextRange selection,
                                                bool caretAtSelectionEnd)
{
    const qsizetype n = geometry.Length();
    const qsizetype k = CaretIndex(selection, caretAtSelectionEnd);
    // Index n itself is allowed: it is the caret after the last character.
    if (k > n || k < 0) {
        return std::nullopt;
    }
    const std::optional<FontMetrics> font = geometry.Font();
    const qreal w = CharacterWidth(font);
    const qreal maxHeight = font ? font->LineHeight : CaretHeightPerWidthWithoutFont * w;
    const qreal padding = geometry.LineFragmentPadding();

    // Just after the character at index: on its fragment, one space past its start.
    const auto after = [&](qsizetype index) {
        const QRectF r = geometry.LineFragmentRect(index);
        return QRectF(r.x() + geometry.GlyphX(index) + w, r.y(), w,
                      std::min(r.height(), maxHeight));
    };

    QRectF caret;
    if (n == 0) {
        caret = QRectF(padding, 0, w, maxHeight);
    } else if (k == n) {
        // A fragment with height here is the empty line after a trailing line break, where the
        // caret starts at the left.
        const QRectF extra = geometry.ExtraLineFragmentRect();
        caret = extra.height() > 0
                    ? QRectF(extra.x() + padding, extra.y(), w, std::min(extra.height(), maxHeight))
                    : after(n - 1);
    } else if (IsLineBreak(geometry.CharAt(k)) && k > 0 && !IsLineBreak(geometry.CharAt(k - 1))) {
        caret = after(k - 1);
    } else {
        const QRectF r = geometry.LineFragmentRect(k);
        caret = QRectF(r.x() + geometry.GlyphX(k), r.y(), w, std::min(r.height(), maxHeight));
    }
    return caret.translated(geometry.ContainerOrigin());
}

std::optional<QRectF> CaretGeometry::LineHighlight(const TextGeometry& geometry,
                                                   TextRange selection, bool highlightCurrentLine)
{
    if (!highlightCurrentLine || selection.Length != 0) {
        return std::nullopt;
    }
    const qsizetype n = geometry.Length();
    qreal y = 0;
    qreal h = 0;
    if (n == 0) {
        const std::optional<FontMetrics> font = geometry.Font();
        h = font ? font->LineHeight : NoFontHighlightHeight;
    } else {
        QRectF r;
        // At the text's end the extra fragment marks the line, falling back to the last
        // character's fragment when it has no height.
        if (selection.Location < n) {
            r = geometry.LineFragmentRect(selection.Location);
        } else {
            r = geometry.ExtraLineFragmentRect();
            if (r.height() <= 0) {
                r = geometry.LineFragmentRect(n - 1);
            }
        }
        y = r.y();
        h = r.height();
    }
    if (h <= 0) {
        return std::nullopt;
    }
    // From x = 0 across the full view width, not just the fragment.
    return QRectF(0, y + geometry.ContainerOrigin().y(), geometry.ViewWidth(), h);
}

std::vector<QRectF> CaretGeometry::SelectionBands(const TextGeometry& geometry, TextRange selection,
                                                  qreal clipTop, qreal clipBottom)
{
    std::vector<QRectF> bands;
    const qsizetype n = geometry.Length();
    const qsizetype first = selection.Location;
    const qsizetype end = std::min(selection.End(), n);
    if (selection.Length <= 0 || first < 0 || first >= n || first >= end) {
        return bands;
    }
    const QPointF origin = geometry.ContainerOrigin();
    const qreal w = CharacterWidth(geometry.Font());

    // Lines above the clip would give bands that are not painted: start at the first line that
    // reaches into it. A line that starts after the selection's first character starts a band
    // of its own, so the bands from there on are those of a walk from the first character.
    qsizetype i = std::max(first, geometry.LineStartBelow(clipTop - origin.y()));
    while (i < end) {
        const QRectF r = geometry.LineFragmentRect(i);
        // Characters with no laid-out fragment are stepped over one at a time.
        if (r.height() <= 0) {
            ++i;
            continue;
        }
        if (r.y() + origin.y() >= clipBottom) {
            break;
        }
        qsizetype j = i + 1;
        // j ends as the first character of the next visual line, or end.
        while (j < end && geometry.LineFragmentRect(j).y() <= r.y() + SameLineTolerance) {
            ++j;
        }
        // Selection (2, 5) in a one-line "abcdefg": i = 2, j = 7 = end, so the band runs from
        // GlyphX(2) to GlyphX(6) plus one space.
        const qreal left = i == first ? r.x() + geometry.GlyphX(i) : r.x();
        const qreal right = j < end ? r.x() + r.width() : r.x() + geometry.GlyphX(j - 1) + w;
        const QRectF band(left + origin.x(), r.y() + origin.y(), std::max(right - left, 0.0),
                          r.height());
        // The first band examined can still lie wholly above the clip; it is dropped.
        if (band.bottom() > clipTop) {
            bands.push_back(band);
        }
        i = j;
    }
    return bands;
}

qsizetype CaretGeometry::KeepVisibleIndex(TextRange selection, bool caretAtSelectionEnd)
{
    // End() is one past the last selected character: for (4, 3) this gives 6, where CaretIndex
    // gives 7.
    return selection.Length != 0 && caretAtSelectionEnd ? selection.End() - 1 : selection.Location;
}

std::optional<QRectF> CaretGeometry::ScrollRect(const TextGeometry& geometry, qint64 index)
{
    const qsizetype n = geometry.Length();
    if (n == 0) {
        return std::nullopt;
    }
    const qsizetype i = std::clamp<qint64>(index, 0, n - 1);
    const QRectF r = geometry.LineFragmentRect(i);
    if (r.height() <= 0) {
        return std::nullopt;
    }
    const QPointF origin = geometry.ContainerOrigin();
    const qreal x = r.x() + origin.x();
    const qreal y = r.y() + origin.y();
    // A fragment 20 high gets 60 pixels of margin on each side.
    const qreal margin = ScrollMarginLines * r.height();
    const qreal top = geometry.NotAboveViewTop(y - margin);
    const qreal bottom = geometry.NotBelowViewBottom(y + r.height() + margin);
    return QRectF(x, top, r.width(), bottom - top);
}

qreal CaretGeometry::ScrollDelta(qreal visibleStart, qreal visibleEnd, qreal rectStart,
                                 qreal rectEnd)
{
    const qreal before = visibleStart - rectStart; // > 0: the rectangle sticks out in front
    const qreal after = rectEnd - visibleEnd;      // > 0: it sticks out behind
    // Both positive means the rectangle covers the span; neither means it is shown. With visible
    // [100, 300) and rect [250, 350): before is -150, after is 50, so the span moves 50.
    if ((before > 0) == (after > 0)) {
        return 0;
    }
    return std::abs(before) < std::abs(after) ? -before : after;
}

} // namespace Vellumory::Desktop::UI
