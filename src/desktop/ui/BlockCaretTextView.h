#pragma once

// The note editor: a plain-text view that draws its own solid block caret, a translucent
// selection overlay and an optional current-line highlight, keeps the caret's line in view with
// a margin, copies or cuts the whole current line when nothing is selected, and remembers font
// changes in the settings.

#include "desktop/sys/ThemeService.h"
#include "desktop/sys/ThemedEditor.h"
#include "desktop/ui/PlainTextGeometry.h"
#include "desktop/ui/TextRange.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <optional>

namespace Vellumory::Desktop::UI {

enum class LineCommand;

class BlockCaretTextView : public QPlainTextEdit, public Sys::ThemedEditor
{
    Q_OBJECT
public:
    explicit BlockCaretTextView(QWidget* parent = nullptr);

    // The find bar makes room for itself above the text.
    using QAbstractScrollArea::setViewportMargins;

    // The look last painted on the editor, as the values it was resolved from; until the first
    // painting, the "Default" theme's, which the editor shows from the start.
    Sys::Look ShownLook = Sys::ThemeService::Resolve(Sys::ThemeService::Themes().front(), {}, 1);

    // Read and written directly by the appearance code; a writer asks for the repaint itself
    // (update()).
    QColor CaretColor = ShownLook.Caret.ToQColor();
    QColor SelectionColor = ShownLook.Selection.ToQColor();
    QColor LineHighlightColor = ShownLook.LineHighlight.ToQColor();
    bool HighlightCurrentLine = false;

    // Paints the look: the background, the text colour (selected text keeps it: the text system
    // paints no selection of its own) and the caret, selection and line-highlight colours.
    void ShowLook(const Sys::Look& look) override;
    // Gives the editor's layout the line-height multiple.
    void ShowLineSpacing(float spacing) override;

    // True when the caret sits at the end of the selection rather than at its start: the
    // selection last changed without moving its location.
    bool CaretAtSelectionEnd() const { return caretAtSelectionEnd_; }

    // The note's text exactly as it stands, line breaks as line feeds. (toPlainText() would
    // also turn no-break spaces into spaces.)
    QString Text() const;

    // The selection as (location, length); setting it puts the caret at the range's end. A range
    // reaching beyond the text is cut to the text.
    TextRange SelectedRange() const;
    void SetSelectedRange(TextRange range);

    // The vertical scroll offset in pixels: the distance from the top of the text to the top of
    // the visible area, counted in lines of the view's font (ScrollLines). The view scrolls by
    // whole visual lines, so setting an offset puts the line whose top is nearest to it at the
    // top, and a later read answers that line's offset. Neither lays out the lines above.
    float ScrollOffset() const;
    void SetScrollOffset(float offset);

    // Scrolls the caret's line into view with its margin; runs after every selection change.
    void KeepCaretVisible();
    // Scrolls the visual line of the character at index, with three line heights above and
    // below, into view by the least distance. An index beyond the text counts as its last one.
    void ScrollCharToVisible(qint64 index);
    // Does nothing for an empty range, otherwise scrolls its first character into view.
    void ScrollRangeToVisible(TextRange range);

    // The line holding the caret in text (the view's own text when none), with its line feed.
    TextRange CurrentLineRange(const std::optional<QString>& text = std::nullopt) const;
    // Copy or cut the line holding the caret; nothing on an empty text. The cut goes through
    // the normal editing path, so it can be undone and textChanged() follows.
    void CopyCurrentLine();
    void CutCurrentLine();
    // Puts the length characters of text from location on the clipboard as plain text.
    static void WriteLineToPasteboard(const QString& text, qsizetype location, qsizetype length);

    // Stores the family and size of the font (as the shared font dialog delivers it) for the
    // next launch and shows the font that they make, exactly as that launch will.
    void ChangeFont(const QFont& font);

    // The width of one space in the view's font.
    qreal CharacterWidth() const;

Q_SIGNALS:
    // Raised when the view is about to take the keyboard focus (not when its window merely
    // becomes active again) and on every mouse press in it.
    void WillBecomeFirstResponder();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void OnSelectionChanged();
    LineCommand LineCommandOf(const QKeyEvent& event) const;
    bool PerformKeyEquivalent(const QKeyEvent& event);
    void KeepSelectionBackgroundClear();
    bool ShouldDrawInsertionPoint() const;
    PlainTextGeometry Geometry(PlainTextGeometry::Reach reach) const;
    // After the lines were broken or spaced anew (a resize, a change of font, size or line
    // spacing): when some of the caret was in view at the last painting and it is no longer
    // wholly in view, scrolls it into view.
    void KeepShownCaretInView();
    // The height of one line of the view's font with the line spacing.
    qreal LinePitch() const;
    // Scrolls by line number so that the line of the character at index lies at most a few
    // views' heights away.
    void BringNearView(qsizetype index);
    void ScrollRectToVisible(const PlainTextGeometry& geometry, const QRectF& rect);

    bool caretAtSelectionEnd_ = false;
    // Whether some of the caret lay in the viewport when the view was last painted.
    bool caretShown_ = false;
    TextRange lastSelection_;
};

} // namespace Vellumory::Desktop::UI
