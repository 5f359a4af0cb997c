#pragma once

// The editor's drawing and scrolling geometry as pure functions of a TextGeometry: where the block
// caret, the current-line band and the selection bands go, which rectangle keeps a character in
// view, and how far to scroll to show a rectangle. All results are in view coordinates.

#include "desktop/ui/TextGeometry.h"
#include "desktop/ui/TextRange.h"

#include <QRectF>
#include <optional>
#include <vector>

namespace Vellumory::Desktop::UI {

class CaretGeometry
{
public:
    // Width of one space in the font; 8 when there is no font.
    static qreal CharacterWidth(const std::optional<FontMetrics>& font);

    // Index at which the caret is drawn: the selection's end when the caret sits there.
    static qsizetype CaretIndex(TextRange selection, bool caretAtSelectionEnd);

    // The solid caret block, one space wide and at most one font line high; none when the caret
    // index lies beyond the text.
    static std::optional<QRectF> BlockCaret(const TextGeometry& geometry, TextRange selection,
                                            bool caretAtSelectionEnd);

    // The band across the whole view on the caret's visual line; none when highlighting is off,
    // something is selected or the line has no height.
    static std::optional<QRectF> LineHighlight(const TextGeometry& geometry, TextRange selection,
                                               bool highlightCurrentLine);

    // The selection overlay, one band per visual line, of the bands that meet the vertical span
    // [clipTop, clipBottom) in view coordinates. The first band starts at the selection's first
    // character, later ones at their fragment's left edge; every band but the last reaches its
    // fragment's right edge, the last ends one space after the start of its last character.
    static std::vector<QRectF> SelectionBands(const TextGeometry& geometry, TextRange selection,
                                              qreal clipTop, qreal clipBottom);

    // The character whose line is kept in view: the last selected one when the caret sits at
    // the selection's end, otherwise the selection's location.
    static qsizetype KeepVisibleIndex(TextRange selection, bool caretAtSelectionEnd);

    // The line fragment of the character at index with three line heights above and below,
    // cut to the view's edges; an index beyond the text counts as its last character. None for
    // an empty text or a fragment without height.
    static std::optional<QRectF> ScrollRect(const TextGeometry& geometry, qint64 index);

    // How far to move the visible span [visibleStart, visibleEnd) along one axis to show
    // [rectStart, rectEnd) by the least distance: 0 when it is already shown or when it covers
    // the visible span; when it does not fit, its near edge is brought in.
    static qreal ScrollDelta(qreal visibleStart, qreal visibleEnd, qreal rectStart, qreal rectEnd);
};

} // namespace Vellumory::Desktop::UI
