/*
 * Tests that the editor view spaces its lines by a multiple of the natural line height, and that
 * it breaks lines where Qt's plain-text layout does. Each test shows a 320 by 240 view from the
 * fixture, sets its text, and applies spacing through ThemeService. It then measures caret
 * rectangles, visual line starts, scroll ranges or pixels of a grabbed viewport. Settle must run
 * after each change and before any measurement, so that queued layout and paint work has been
 * delivered. Several tests compare the view, after edits or resizes, with a second editor given
 * the same text afresh: another BlockCaretTextView or a stock QPlainTextEdit.
 */
#include "desktop/sys/ThemeService.h"
#include "desktop/ui/BlockCaretTextView.h"
#include "desktop/ui/EditorViewFixture.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Vellumory::Desktop::UI;
using Vellumory::Desktop::Sys::ThemeService;

namespace {

QString Lines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("line %1\n").arg(i);
    }
    return text;
}

// A note whose first line, its widest, wraps over many visual lines, above short lines.
QString WrappedNote()
{
    // The first line is 30 repeats of 14 characters, 420 in all, which wraps at any tested width.
    // It comes before 300 short lines, enough for the view to scroll.
    return QStringLiteral("wrapped words ").repeated(30) + QStringLiteral("\n") + Lines(300);
}

class LineHeightLayoutTest : public EditorViewFixture
{
protected:
    // Every test starts with the view shown at 320 by 240.
    void SetUp() override { ShowView(QSize(320, 240)); }

    void Space(float spacing)
    {
        ThemeService::ApplyLineSpacing(view, spacing);
        Settle();
    }

    // Runs the event loop twice, so that events posted while the first pass is handled are also
    // delivered before a test measures.
    static void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The natural height of one line: the height of the font's line as Qt lays it out.
    qreal NaturalHeight() const
    {
        // Tests read this before applying any spacing, so it is the unspaced height that later
        // positions are compared against.
        return view.document()->firstBlock().layout()->lineAt(0).height();
    }

    // The top of the visual line holding the character at index, in viewport pixels.
    int LineTop(int index) const
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(index);
        return view.cursorRect(cursor).top();
    }

    int BlockStart(int number) const
    {
        return view.document()->findBlockByNumber(number).position();
    }

    // The start of every visual line of the editor's text, in order.
    static std::vector<int> LineStarts(const QPlainTextEdit& editor)
    {
        std::vector<int> starts;
        const QTextDocument* document = editor.document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // Asking for the bounding rectangle lays out a block that is not yet laid out, such as
            // one below the viewport, so its layout has lines to read.
            document->documentLayout()->blockBoundingRect(block);
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                starts.push_back(block.position() + layout->lineAt(i).textStart());
            }
        }
        return starts;
    }

    static QImage Shot(const QPlainTextEdit& editor)
    {
        Settle();
        return editor.viewport()->grab().toImage();
    }

    QImage Shot() { return Shot(view); }

    // Expects the view to be laid out, scroll, place its caret, answer clicks and paint exactly
    // as an editor given its text afresh.
    void ExpectAsFresh(BlockCaretTextView& fresh)
    {
        // The fresh view takes the size, text, selection and scroll position of the edited view.
        // Any difference left then comes from how the edited view updated its layout.
        fresh.resize(view.size());
        fresh.setPlainText(view.Text());
        fresh.SetSelectedRange(view.SelectedRange());
        fresh.verticalScrollBar()->setValue(view.verticalScrollBar()->value());
        Settle();
        EXPECT_EQ(view.verticalScrollBar()->maximum(), fresh.verticalScrollBar()->maximum());
        EXPECT_EQ(view.cursorRect(), fresh.cursorRect());
        // Three points, near the top, the middle and the bottom left, must hit the same character
        // in both views.
        for (const QPoint point : {QPoint(60, 30), QPoint(200, 100), QPoint(10, 230)}) {
            EXPECT_EQ(view.cursorForPosition(point).position(),
                      fresh.cursorForPosition(point).position());
        }
        EXPECT_EQ(Shot(), Shot(fresh));
        EXPECT_EQ(LineStarts(view), LineStarts(fresh));
        EXPECT_EQ(view.document()->lineCount(), fresh.document()->lineCount());
    }
};

TEST_F(LineHeightLayoutTest, EveryVisualLineTakesTheMultipleOfTheNaturalHeight)
{
    // Short lines and one paragraph that wraps over several visual lines.
    SetText(QStringLiteral("line 0\nline 1\n") + QStringLiteral("wrapped words ").repeated(12) +
            QStringLiteral("\nline 3\nline 4"));
    const qreal natural = NaturalHeight();
    // The line starts are taken once, before any spacing, because spacing must move lines without
    // changing where they wrap.
    const std::vector<int> starts = LineStarts(view);
    ASSERT_GT(starts.size(), 7u);
    const int top = LineTop(0);

    for (const float spacing : {1.2f, 1.0f, 1.1f}) {
        Space(spacing);
        for (std::size_t n = 0; n < starts.size(); ++n) {
            EXPECT_NEAR(LineTop(starts[n]) - top, static_cast<qreal>(n) * spacing * natural, 1.0)
                << "spacing " << spacing << ", line " << n;
        }
    }
}

TEST_F(LineHeightLayoutTest, SpacingThatIsNoPositiveNumberLeavesTheNaturalHeight)
{
    SetText(Lines(5));
    const qreal natural = NaturalHeight();
    for (const float spacing : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(), 1e30f}) {
        Space(spacing);
        EXPECT_NEAR(LineTop(BlockStart(4)) - LineTop(0), 4 * natural, 1.0) << spacing;
    }
}

TEST_F(LineHeightLayoutTest, CaretHighlightAndSelectionFollowTheSpacedLines)
{
    SetText(Lines(8));
    const qreal natural = NaturalHeight();
    Space(1.5f);
    view.HighlightCurrentLine = true;
    view.LineHighlightColor = Green;
    view.CaretColor = Red;
    view.SelectionColor = Blue;
    const int right = view.viewport()->width() - 1;
    // At 1.5 the space added below each line's text is half the natural height. It must be at
    // least 4 pixels so that the samples at gap / 2 and 2 pixels from the line's edges fall inside
    // it.
    const int gap = static_cast<int>(std::lround(0.5 * natural));
    ASSERT_GE(gap, 4);

    // The caret on line 5, with the band across its whole spaced line.
    view.SetSelectedRange({BlockStart(5), 0});
    Settle();
    const int top = LineTop(BlockStart(5));
    const int bottom = LineTop(BlockStart(6));
    EXPECT_NEAR(bottom - top, 1.5 * natural, 1.0);
    const int x = static_cast<int>(view.cursorRect().left() + view.CharacterWidth() / 2);
    QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(x, top + 1), Red);
    EXPECT_EQ(shot.pixelColor(right, top + 1), Green);
    // Below the text the caret ends and the band goes on to the next line.
    EXPECT_EQ(shot.pixelColor(x, bottom - gap / 2), Green);
    EXPECT_EQ(shot.pixelColor(right, bottom - 2), Green);
    EXPECT_NE(shot.pixelColor(right, bottom + 2), Green);
    EXPECT_NE(shot.pixelColor(right, top - 2), Green);

    // A selection over two lines shows as bands as tall as the spaced lines.
    view.SetSelectedRange({BlockStart(5), 10});
    shot = Shot();
    // The new selection must not have scrolled the view, or the coordinates taken with the caret
    // would no longer apply.
    ASSERT_EQ(LineTop(BlockStart(5)), top);
    EXPECT_EQ(shot.pixelColor(x, bottom - gap / 2), Blue);
    EXPECT_EQ(shot.pixelColor(x, bottom + 1), Blue);
    EXPECT_NE(shot.pixelColor(x, LineTop(BlockStart(7)) + 1), Blue);
}

TEST_F(LineHeightLayoutTest, TypedLinesTakeTheSpacing)
{
    SetText(QStringLiteral("first"));
    const qreal natural = NaturalHeight();
    Space(1.2f);
    view.SetSelectedRange({5, 0});
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("second"));
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("third"));
    Settle();
    ASSERT_EQ(view.document()->blockCount(), 3);
    EXPECT_NEAR(LineTop(BlockStart(1)) - LineTop(0), 1.2 * natural, 1.0);
    // Blocks made by typing Return must be spaced like blocks from SetText: 1.2 and 2.4 natural
    // heights below the first.
    EXPECT_NEAR(LineTop(BlockStart(2)) - LineTop(0), 2.4 * natural, 1.0);
}

TEST_F(LineHeightLayoutTest, ClickBelowALinesTextPlacesTheCaretOnThatLine)
{
    SetText(Lines(4));
    const qreal natural = NaturalHeight();
    Space(1.5f);
    const int top = LineTop(BlockStart(2));
    const int below = static_cast<int>(top + 1.25 * natural);
    const int x = static_cast<int>(4 + 3.5 * view.CharacterWidth());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(x, below));
    EXPECT_EQ(view.SelectedRange(), (TextRange{BlockStart(2) + 3, 0}));

    // A drag from there selects from that column.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(x, below));
    QTest::mouseMove(view.viewport(), QPoint(x, LineTop(BlockStart(3)) + 2));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(x, LineTop(BlockStart(3)) + 2));
    EXPECT_EQ(view.SelectedRange(), (TextRange{BlockStart(2) + 3, 7}));
}

TEST_F(LineHeightLayoutTest, ScrollingReachesTheLastSpacedLine)
{
    SetText(Lines(100));
    const int naturalMaximum = view.verticalScrollBar()->maximum();
    Space(1.2f);
    QScrollBar* bar = view.verticalScrollBar();
    // Spacing must grow the scroll range beyond that of the same 100 lines unspaced.
    EXPECT_GT(bar->maximum(), naturalMaximum);
    bar->setValue(bar->maximum());
    Settle();
    const int last = BlockStart(view.document()->blockCount() - 1);
    QTextCursor cursor(view.document());
    cursor.setPosition(last);
    // At the largest scroll value, the last block's caret must lie wholly inside the viewport.
    EXPECT_LE(view.cursorRect(cursor).bottom(), view.viewport()->height());
    EXPECT_GE(view.cursorRect(cursor).top(), 0);
}

TEST_F(LineHeightLayoutTest, LinesBreakWhereQtsPlainTextLayoutBreaksThem)
{
    QPlainTextEdit stock;
    // The stock editor matches the view's look, size and document margin, so any difference in
    // line breaks comes from the layout alone.
    Dress(stock, view.size());
    stock.document()->setDocumentMargin(view.document()->documentMargin());
    stock.show();
    SetText(WrappedNote());
    ASSERT_GT(view.document()->firstBlock().lineCount(), 5);

    for (const int width : {320, 250, 400}) {
        view.resize(width, view.height());
        stock.resize(view.size());
        view.SetSelectedRange({0, 0});
        // The view gets the text by typing, so it updates its layout bit by bit, while the stock
        // editor lays out the same text afresh. The typed text builds up over the three widths.
        QTest::keyClicks(&view, QStringLiteral("typed "));
        stock.setPlainText(view.Text());
        Settle();
        EXPECT_EQ(view.verticalScrollBar()->maximum(), stock.verticalScrollBar()->maximum())
            << width;
        EXPECT_EQ(LineStarts(view), LineStarts(stock)) << width;
    }
}

TEST_F(LineHeightLayoutTest, EditsAtTheStartOfTheWidestLineKeepTheViewAsAFreshOne)
{
    BlockCaretTextView fresh;
    Dress(fresh, view.size());
    fresh.show();
    // Both views use the same spacing so that their pixels and scroll ranges can match.
    ThemeService::ApplyLineSpacing(fresh, 1.2f);
    Space(1.2f);
    SetText(WrappedNote());
    const int lines = view.document()->firstBlock().lineCount();
    view.SetSelectedRange({0, 0});
    // The typed words take the first block over one line more, the deletions back.
    QTest::keyClicks(&view, QStringLiteral("more typed words ").repeated(3));
    Settle();
    EXPECT_GT(view.document()->firstBlock().lineCount(), lines);
    // Focus is taken off the view before each comparison and given back before the keys that
    // follow.
    view.clearFocus();
    ExpectAsFresh(fresh);

    view.setFocus();
    for (int i = 0; i < 45; ++i) {
        QTest::keyClick(&view, Qt::Key_Backspace);
    }
    QTest::keyClick(&view, Qt::Key_Return);
    Settle();
    view.clearFocus();
    ExpectAsFresh(fresh);

    // The window narrowed wraps the lines anew.
    view.resize(200, view.height());
    Settle();
    ExpectAsFresh(fresh);
}

TEST_F(LineHeightLayoutTest, WithoutWrappingALongLineStaysOneAndScrollsSideways)
{
    view.setLineWrapMode(QPlainTextEdit::NoWrap);
    SetText(WrappedNote());
    view.SetSelectedRange({0, 0});
    QTest::keyClicks(&view, QStringLiteral("typed "));
    Settle();
    EXPECT_EQ(view.document()->firstBlock().layout()->lineCount(), 1);
    // The single unwrapped line must be wider than the viewport, so the horizontal scroll range
    // goes past its width.
    EXPECT_GT(view.horizontalScrollBar()->maximum(), view.viewport()->width());
}

// A line too long for Qt's own wrapping to lay out quickly breaks where a stock editor of the
// same font and size breaks it: when shown, after keys typed into it and after a resize.
TEST_F(LineHeightLayoutTest, ALongLineBreaksAsInAStockEditor)
{
    // A key of characters between which no line may break, and base64 that may break after
    // its slashes.
    const QString key = QStringLiteral("a1B2c3d4_=").repeated(600);
    // The key is 6000 characters and the base64 5600, so one block holds well over 10000
    // characters.
    const QString base64 = QStringLiteral("Zm9v+YmFy/YmF6").repeated(400);
    const QString text = QStringLiteral("a short line\nwords before ") + key +
                         QStringLiteral(" and words after it, ").repeated(200) + base64 +
                         QStringLiteral("\nlast line");
    QPlainTextEdit stock;
    stock.setFont(view.font());
    stock.document()->setDocumentMargin(view.document()->documentMargin());
    stock.resize(view.size());
    stock.show();
    SetText(text);
    stock.setPlainText(text);
    Settle();
    ASSERT_GT(LineStarts(view).size(), 100u);
    EXPECT_EQ(LineStarts(view), LineStarts(stock));

    for (const int position : {5, 40, 2000, 12000}) {
        // The same keys go into both editors at each position, so their texts stay the same and
        // only their line breaking is compared.
        for (QPlainTextEdit* editor : {static_cast<QPlainTextEdit*>(&view), &stock}) {
            QTextCursor cursor(editor->document());
            cursor.setPosition(position);
            editor->setTextCursor(cursor);
            QTest::keyClicks(editor, QStringLiteral("k "));
        }
        Settle();
        EXPECT_EQ(LineStarts(view), LineStarts(stock)) << "after typing at " << position;
    }

    // An odd extra width of 37 pixels moves every break point away from where it was before.
    view.resize(view.width() + 37, view.height());
    stock.resize(view.size());
    Settle();
    EXPECT_EQ(LineStarts(view), LineStarts(stock));
    EXPECT_EQ(view.Text(), stock.toPlainText());
}

} // namespace
