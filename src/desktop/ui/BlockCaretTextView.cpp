#include "desktop/ui/BlockCaretTextView.h"

#include "desktop/sys/Settings.h"
#include "desktop/ui/CaretGeometry.h"
#include "desktop/ui/EditorKeys.h"
#include "desktop/ui/LineHeightLayout.h"
#include "desktop/ui/ScrollLines.h"
#include "desktop/ui/TextLines.h"
#include "platform/MacKeys.h"
#include "platform/MainThread.h"
#include "platform/Points.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace Vellumory::Desktop::UI {

namespace {

// The text lies 5 points in from the left and right edges of the text area (the line fragment
// padding) and 5 points below its top and above its end (the text container's inset (0, 5)).
// Qt's document margin is one distance on every side, so it gives both at once.
constexpr qreal kTextInset = 5;

// The key's character without modifiers, as the line commands compare it; empty for keys that
// stand for no character.
QString CharactersIgnoringModifiers(const QKeyEvent& event)
{
    const int key = event.key();
    if (key <= 0 || key >= Qt::Key_Escape) {
        return {};
    }
    const auto code = static_cast<char32_t>(key);
    return QString::fromUcs4(&code, 1);
}

// A chord with Alt that would type its character. Alt with a key reaches menus on Linux and
// types nothing; AltGr, which types characters, does not report Alt.
bool TypesWithAlt(const QKeyEvent& event)
{
    const QString text = event.text();
    return (event.modifiers() & Qt::AltModifier) && !text.isEmpty() && text.front().isPrint();
}

} // namespace

BlockCaretTextView::BlockCaretTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    // Qt's plain-text layout ignores the blocks' line height, which carries the line spacing.
    auto* document = new QTextDocument(this);
    document->setDocumentLayout(new LineHeightLayout(document));
    document->setDefaultFont(font());
    document->setDocumentMargin(kTextInset);
    document->documentLayout()->setPaintDevice(viewport());
    setDocument(document);
    // Qt's thin cursor is never drawn: the view paints its own block.
    setCursorWidth(0);
    KeepSelectionBackgroundClear();
    connect(this, &QPlainTextEdit::cursorPositionChanged, this,
            &BlockCaretTextView::OnSelectionChanged);
    connect(this, &QPlainTextEdit::selectionChanged, this, &BlockCaretTextView::OnSelectionChanged);
}

void BlockCaretTextView::ShowLook(const Sys::Look& look)
{
    const QColor text = look.Text.ToQColor();
    QPalette colors = palette();
    colors.setColor(QPalette::Highlight, Qt::transparent);
    colors.setColor(QPalette::Base, look.Background.ToQColor());
    colors.setColor(QPalette::Text, text);
    colors.setColor(QPalette::HighlightedText, text);
    setPalette(colors);

    ShownLook = look;
    CaretColor = look.Caret.ToQColor();
    SelectionColor = look.Selection.ToQColor();
    LineHighlightColor = look.LineHighlight.ToQColor();
    viewport()->update();
}

void BlockCaretTextView::ShowLineSpacing(float spacing)
{
    if (auto* layout = qobject_cast<LineHeightLayout*>(document()->documentLayout())) {
        layout->SetLineHeightMultiple(spacing);
    }
    KeepShownCaretInView();
}

QString BlockCaretTextView::Text() const
{
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

TextRange BlockCaretTextView::SelectedRange() const
{
    const QTextCursor cursor = textCursor();
    return TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void BlockCaretTextView::SetSelectedRange(TextRange range)
{
    const qsizetype length = document()->characterCount() - 1;
    const qsizetype start = std::clamp<qsizetype>(range.Location, 0, length);
    const qsizetype end = std::clamp<qsizetype>(range.End(), start, length);
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

float BlockCaretTextView::ScrollOffset() const
{
    return static_cast<float>(ScrollLines::OffsetOf(verticalScrollBar()->value(),
                                                    document()->documentMargin(), LinePitch()));
}

void BlockCaretTextView::SetScrollOffset(float offset)
{
    const qreal wanted = std::isfinite(offset) ? offset : 0;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(ScrollLines::LineNearest(wanted, document()->documentMargin(), LinePitch(),
                                           bar->maximum()));
}

void BlockCaretTextView::KeepCaretVisible()
{
    if (document()->isEmpty()) {
        return;
    }
    ScrollCharToVisible(CaretGeometry::KeepVisibleIndex(SelectedRange(), caretAtSelectionEnd_));
}

void BlockCaretTextView::ScrollCharToVisible(qint64 index)
{
    const qsizetype length = document()->characterCount() - 1;
    if (length <= 0) {
        return;
    }
    BringNearView(std::clamp<qint64>(index, 0, length - 1));
    const PlainTextGeometry geometry = Geometry(PlainTextGeometry::Reach::WholeText);
    if (const std::optional<QRectF> rect = CaretGeometry::ScrollRect(geometry, index)) {
        ScrollRectToVisible(geometry, *rect);
    }
}

void BlockCaretTextView::ScrollRangeToVisible(TextRange range)
{
    if (range.Length != 0) {
        ScrollCharToVisible(range.Location);
    }
}

TextRange BlockCaretTextView::CurrentLineRange(const std::optional<QString>& text) const
{
    return TextLines::CurrentLineRange(text ? *text : Text(), SelectedRange().Location);
}

void BlockCaretTextView::CopyCurrentLine()
{
    const QString text = Text();
    if (text.isEmpty()) {
        return;
    }
    const TextRange line = CurrentLineRange(text);
    WriteLineToPasteboard(text, line.Location, line.Length);
}

void BlockCaretTextView::CutCurrentLine()
{
    const QString text = Text();
    if (text.isEmpty()) {
        return;
    }
    const TextRange line = CurrentLineRange(text);
    WriteLineToPasteboard(text, line.Location, line.Length);
    SetSelectedRange(line);
    insertPlainText(QString());
}

void BlockCaretTextView::WriteLineToPasteboard(const QString& text, qsizetype location,
                                               qsizetype length)
{
    QGuiApplication::clipboard()->setText(text.mid(location, length));
}

void BlockCaretTextView::ChangeFont(const QFont& font)
{
    // Only the family and the size are stored, so the view takes the font that they make, as
    // the next launch does: no style, weight or effect of the chosen font that would be lost.
    Sys::Settings::SaveFont(font.family(), static_cast<float>(Platform::Points::FontSize(font)));
    setFont(Sys::Settings::Font());
}

qreal BlockCaretTextView::CharacterWidth() const
{
    return QFontMetricsF(font(), viewport()).horizontalAdvance(u' ');
}

bool BlockCaretTextView::event(QEvent* event)
{
    // The line commands come before any shortcut of the menus.
    if (event->type() == QEvent::ShortcutOverride &&
        LineCommandOf(*static_cast<QKeyEvent*>(event)) != LineCommand::None) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void BlockCaretTextView::keyPressEvent(QKeyEvent* event)
{
    if (PerformKeyEquivalent(*event)) {
        event->accept();
        return;
    }
    if (TypesWithAlt(*event)) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        // The note is plain text with one kind of line break: Shift+Enter breaks the line as
        // Enter does, where Qt would insert U+2028, which the file keeps inside one line.
        QKeyEvent enter(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    if (const std::optional<TextRange> collapsed = EditorKeys::ArrowCollapse(
            SelectedRange(), caretAtSelectionEnd_, Platform::MacKeyCode(*event),
            Platform::MacModifierFlags(*event))) {
        SetSelectedRange(*collapsed);
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BlockCaretTextView::focusInEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        Q_EMIT WillBecomeFirstResponder();
    }
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
}

void BlockCaretTextView::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
}

void BlockCaretTextView::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT WillBecomeFirstResponder();
    QPlainTextEdit::mousePressEvent(event);
}

bool BlockCaretTextView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        // A point in the space that line spacing adds below a line's text stands for that line.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF position = mouse->position();
        const qreal y = Geometry(PlainTextGeometry::Reach::Viewport).OntoLineText(position.y());
        if (y == position.y()) {
            break;
        }
        const QPointF shift(0, y - position.y());
        QMouseEvent onText(mouse->type(), position + shift, mouse->scenePosition() + shift,
                           mouse->globalPosition() + shift, mouse->button(), mouse->buttons(),
                           mouse->modifiers(), mouse->source(), mouse->pointingDevice());
        onText.setTimestamp(mouse->timestamp());
        const bool handled = QPlainTextEdit::viewportEvent(&onText);
        mouse->setAccepted(onText.isAccepted());
        return handled;
    }
    default:
        break;
    }
    return QPlainTextEdit::viewportEvent(event);
}

void BlockCaretTextView::resizeEvent(QResizeEvent* event)
{
    // Told here of the viewport's resizes as well as the view's. When the layout follows the
    // width itself, Qt's view is told the width stayed, so that it only fits its scrolling range:
    // it would lay the text out anew again, through every block of the note.
    auto* layout = qobject_cast<LineHeightLayout*>(document()->documentLayout());
    if (layout && layout->Rewrap(viewport()->width())) {
        QResizeEvent keptWidth(event->size(),
                               QSize(event->size().width(), event->oldSize().height()));
        QPlainTextEdit::resizeEvent(&keptWidth);
    } else {
        QPlainTextEdit::resizeEvent(event);
    }
    KeepShownCaretInView();
}

void BlockCaretTextView::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        KeepShownCaretInView();
    }
}

void BlockCaretTextView::paintEvent(QPaintEvent* event)
{
    const TextRange selection = SelectedRange();
    if (selection.Length > 0) {
        KeepSelectionBackgroundClear();
    }
    QPlainTextEdit::paintEvent(event);

    const PlainTextGeometry geometry = Geometry(PlainTextGeometry::Reach::Viewport);
    QPainter painter(viewport());
    painter.setClipRegion(event->region());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (const std::optional<QRectF> band =
            CaretGeometry::LineHighlight(geometry, selection, HighlightCurrentLine)) {
        painter.fillRect(*band, LineHighlightColor);
    }
    const QRect area = event->rect();
    for (const QRectF& band : CaretGeometry::SelectionBands(geometry, selection, area.top(),
                                                            area.top() + area.height())) {
        painter.fillRect(band, SelectionColor);
    }
    const std::optional<QRectF> caret =
        CaretGeometry::BlockCaret(geometry, selection, caretAtSelectionEnd_);
    caretShown_ = caret && QRectF(viewport()->rect()).intersects(*caret);
    if (caret && ShouldDrawInsertionPoint()) {
        painter.fillRect(*caret, CaretColor);
    }
}

void BlockCaretTextView::insertFromMimeData(const QMimeData* source)
{
    // Qt 6.4 reads the first format of what is pasted without asking whether there is one, and
    // the clipboard of a session in which nothing has been copied has none.
    if (source && !source->formats().isEmpty()) {
        QPlainTextEdit::insertFromMimeData(source);
    }
}

void BlockCaretTextView::OnSelectionChanged()
{
    // Qt reports a change of the cursor's position and of its selection apart; both stand for
    // one selection change. A selection whose start stayed where the previous one started was
    // extended at its end, so the caret stands at its end.
    const TextRange selection = SelectedRange();
    if (selection == lastSelection_) {
        return;
    }
    const qsizetype previousLocation = lastSelection_.Location;
    lastSelection_ = selection;
    caretAtSelectionEnd_ = selection.Length != 0 && selection.Location == previousLocation;

    QPointer<BlockCaretTextView> self(this);
    Platform::PostToMainThread([self] {
        if (self) {
            self->KeepCaretVisible();
        }
    });
    // The caret and the line highlight move with the selection: paint the whole view afresh.
    viewport()->update();
}

LineCommand BlockCaretTextView::LineCommandOf(const QKeyEvent& event) const
{
    return EditorKeys::LineCommandFor(SelectedRange(), Platform::MacModifierFlags(event),
                                      CharactersIgnoringModifiers(event));
}

bool BlockCaretTextView::PerformKeyEquivalent(const QKeyEvent& event)
{
    switch (LineCommandOf(event)) {
    case LineCommand::Copy:
        CopyCurrentLine();
        return true;
    case LineCommand::Cut:
        CutCurrentLine();
        return true;
    case LineCommand::None:
        break;
    }
    return false;
}

void BlockCaretTextView::KeepSelectionBackgroundClear()
{
    // Qt paints a selection with the Highlight role; it stays clear so that the overlay is the
    // only selection shown, and selected text keeps the text colour.
    const QColor clear(Qt::transparent);
    QPalette palette = this->palette();
    bool changed = false;
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (palette.color(group, QPalette::Highlight) != clear) {
            palette.setColor(group, QPalette::Highlight, clear);
            palette.setBrush(group, QPalette::HighlightedText,
                             palette.brush(group, QPalette::Text));
            changed = true;
        }
    }
    if (changed) {
        setPalette(palette);
    }
}

bool BlockCaretTextView::ShouldDrawInsertionPoint() const
{
    return hasFocus() && !isReadOnly();
}

void BlockCaretTextView::KeepShownCaretInView()
{
    // Qt keeps the top line in place when the lines are broken or spaced anew, and a caret far
    // down a long paragraph moves with the text below it, out of the view.
    if (!caretShown_) {
        return;
    }
    const std::optional<QRectF> caret = CaretGeometry::BlockCaret(
        Geometry(PlainTextGeometry::Reach::Viewport), SelectedRange(), caretAtSelectionEnd_);
    if (caret && !QRectF(viewport()->rect()).contains(*caret)) {
        KeepCaretVisible();
    }
}

qreal BlockCaretTextView::LinePitch() const
{
    if (const auto* layout = qobject_cast<const LineHeightLayout*>(document()->documentLayout())) {
        return layout->LinePitch();
    }
    return QFontMetricsF(font(), viewport()).lineSpacing();
}

void BlockCaretTextView::BringNearView(qsizetype index)
{
    // Placing a line in view walks the lines from the top of the view to it. A line far from
    // the view is first brought to the view's near edge by its line number, which Qt finds
    // without laying out the lines in between.
    const QTextBlock block = document()->findBlock(static_cast<int>(index));
    document()->documentLayout()->blockBoundingRect(block);
    const QTextLine line =
        block.layout()->lineForTextPosition(static_cast<int>(index - block.position()));
    const int number = block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    const int shown = std::max(bar->pageStep(), 1);
    if (number < top - shown) {
        bar->setValue(number);
    } else if (number > top + 2 * shown) {
        bar->setValue(number - shown);
    }
}

PlainTextGeometry BlockCaretTextView::Geometry(PlainTextGeometry::Reach reach) const
{
    const QFontMetricsF metrics(font(), viewport());
    return PlainTextGeometry(*document(), firstVisibleBlock(), contentOffset(), viewport()->size(),
                             FontMetrics{metrics.horizontalAdvance(u' '),
                                         metrics.ascent() + metrics.descent() + metrics.leading()},
                             reach);
}

void BlockCaretTextView::ScrollRectToVisible(const PlainTextGeometry& geometry, const QRectF& rect)
{
    // Line fragments span the container, which is as wide as the viewport (or, without wrapping,
    // wider than any text), so only the vertical position can move. The view scrolls by visual
    // lines: to the line at the wanted top, or to the one after it when scrolling down would
    // otherwise leave the rectangle's end hidden.
    const qreal dy = CaretGeometry::ScrollDelta(0, viewport()->height(), rect.top(), rect.bottom());
    if (dy != 0) {
        const PlainTextGeometry::VisualLine line = geometry.LineAt(dy);
        verticalScrollBar()->setValue(line.Number + (dy > 0 && line.Top < dy ? 1 : 0));
    }
}

} // namespace Vellumory::Desktop::UI
