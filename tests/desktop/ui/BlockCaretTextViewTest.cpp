#include "desktop/ui/BlockCaretTextView.h"

#include "desktop/sys/Settings.h"
#include "desktop/ui/EditorViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <cmath>
#include <gtest/gtest.h>

using namespace Vellumory::Desktop::UI;
using Vellumory::Desktop::Sys::Settings;

namespace {

class BlockCaretTextViewTest : public EditorViewFixture
{
protected:
    void SetUp() override
    {
        ShowView(QSize(320, 200));
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
    }

    // Selects with Qt's cursor directly: anchor and position as given.
    void Select(int anchor, int position)
    {
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
    }

    QImage Shot()
    {
        Settle();
        return view.viewport()->grab().toImage();
    }

    // The viewport rectangle of the character at index, one space wide.
    QRect CharacterCell(int index)
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(index);
        const QRect r = view.cursorRect(cursor);
        return QRect(r.x(), r.y(), static_cast<int>(view.CharacterWidth()), r.height());
    }

    int Clipped(int x) const { return std::clamp(x, 0, view.viewport()->width() - 1); }

    qreal LineHeight() const { return view.document()->firstBlock().layout()->lineAt(0).height(); }
};

TEST_F(BlockCaretTextViewTest, DownCollapsesToTheStartWhereTheCaretIsDrawn)
{
    SetText("line one\nline two\nline three");
    // A selection whose location moved has its caret at its start, though Qt's cursor is at
    // its end.
    view.SetSelectedRange({9, 4});
    ASSERT_FALSE(view.CaretAtSelectionEnd());
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.SelectedRange(), (TextRange{18, 0}));
}

TEST_F(BlockCaretTextViewTest, UpCollapsesToTheEndWhereTheCaretIsDrawn)
{
    SetText("line one\nline two\nline three");
    view.SetSelectedRange({9, 0});
    // Grown from the caret without moving its location, with Qt's cursor at the start.
    Select(13, 9);
    ASSERT_TRUE(view.CaretAtSelectionEnd());
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.SelectedRange(), (TextRange{4, 0}));
}

TEST_F(BlockCaretTextViewTest, ShiftArrowsExtendWithoutCollapse)
{
    SetText("line one\nline two\nline three");
    view.SetSelectedRange({9, 0});
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(view.CaretAtSelectionEnd());
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedRange(), (TextRange{9, 11}));
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedRange(), (TextRange{9, 10}));
}

TEST_F(BlockCaretTextViewTest, CommandCCopiesTheWholeLineBeforeAnyMenuShortcut)
{
    SetText("line one\nline two\nline three");
    QAction menuCopy(QStringLiteral("Copy"));
    menuCopy.setShortcut(QKeySequence::Copy);
    view.addAction(&menuCopy);
    QSignalSpy menuTriggered(&menuCopy, &QAction::triggered);
    QSignalSpy textChanged(&view, &QPlainTextEdit::textChanged);

    view.SetSelectedRange({12, 0});
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line two\n"));
    EXPECT_EQ(menuTriggered.count(), 0);
    EXPECT_EQ(textChanged.count(), 0);
    EXPECT_EQ(view.SelectedRange(), (TextRange{12, 0}));

    view.SetSelectedRange({22, 0});
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line three"));
}

TEST_F(BlockCaretTextViewTest, CommandXCutsTheWholeLineAndUndoBringsItBack)
{
    const QString text = "line one\nline two\nline three";
    SetText(text);
    QSignalSpy textChanged(&view, &QPlainTextEdit::textChanged);
    view.SetSelectedRange({12, 0});
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line two\n"));
    EXPECT_EQ(view.Text(), QStringLiteral("line one\nline three"));
    EXPECT_EQ(view.SelectedRange(), (TextRange{9, 0}));
    EXPECT_GE(textChanged.count(), 1);

    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.Text(), text);
}

TEST_F(BlockCaretTextViewTest, LineCommandsOnTheEmptyLastLineWriteAnEmptyLine)
{
    SetText("line one\n");
    view.SetSelectedRange({9, 0});
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    EXPECT_EQ(view.Text(), QStringLiteral("line one\n"));
}

TEST_F(BlockCaretTextViewTest, LineCommandsOnAnEmptyNoteTakeTheKeyAndDoNothing)
{
    SetText("");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    EXPECT_EQ(view.Text(), QString());
}

TEST_F(BlockCaretTextViewTest, KeysThatAreNoLineCommandAreHandedOn)
{
    SetText("line one\nline two");
    // With a selection, Qt's own copy acts on it.
    view.SetSelectedRange({9, 4});
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line"));

    // A further modifier lets the key pass: no line is copied.
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    view.SetSelectedRange({3, 0});
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    EXPECT_TRUE(view.Text().endsWith(QStringLiteral("\nline two")));
}

TEST_F(BlockCaretTextViewTest, SelectionObserverPutsTheCaretAtTheEndOnlyWhenTheLocationStayed)
{
    SetText("abcdef");
    view.SetSelectedRange({3, 0});
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(view.CaretAtSelectionEnd());
    view.SetSelectedRange({3, 0});
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_FALSE(view.CaretAtSelectionEnd());
    view.SetSelectedRange({0, 0});
    view.selectAll();
    EXPECT_TRUE(view.CaretAtSelectionEnd());
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_FALSE(view.CaretAtSelectionEnd());
}

TEST_F(BlockCaretTextViewTest, DrawsASolidBlockCaretOverTheCharacterOnlyWithFocus)
{
    SetText("abcdef");
    view.CaretColor = Red;
    view.SetSelectedRange({2, 0});
    const QRect cell = CharacterCell(2);
    QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(cell.center()), Red);
    EXPECT_EQ(shot.pixelColor(cell.left() + 1, cell.top() + 1), Red);
    EXPECT_NE(shot.pixelColor(cell.right() + 2, cell.center().y()), Red);
    EXPECT_NE(shot.pixelColor(cell.left() - 2, cell.center().y()), Red);

    // Before the line break ending a line it stands just after the last character.
    SetText("ab\ncd");
    view.SetSelectedRange({2, 0});
    shot = Shot();
    const QRect afterB = CharacterCell(2);
    EXPECT_EQ(shot.pixelColor(afterB.center()), Red);

    view.clearFocus();
    EXPECT_NE(Shot().pixelColor(afterB.center()), Red);
}

TEST_F(BlockCaretTextViewTest, OverlayPaintsTheSelectionAndQtsOwnSelectionStaysClear)
{
    SetText("abcdef\nsecond line");
    view.SelectionColor = Blue;
    view.CaretColor = Qt::transparent;
    // A theme that leaves a visible highlight: the view clears it before painting.
    QPalette palette = view.palette();
    palette.setColor(QPalette::Highlight, Qt::magenta);
    view.setPalette(palette);
    view.SetSelectedRange({1, 2});
    QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(CharacterCell(1).center()), Blue);
    EXPECT_EQ(shot.pixelColor(CharacterCell(2).center()), Blue);
    EXPECT_NE(shot.pixelColor(CharacterCell(4).center()), Blue);
    EXPECT_NE(shot.pixelColor(CharacterCell(0).center()), Blue);

    view.SelectionColor = Qt::transparent;
    view.SetSelectedRange({0, 12});
    shot = Shot();
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            ASSERT_NE(shot.pixelColor(x, y), QColor(Qt::magenta)) << x << "," << y;
        }
    }
}

TEST_F(BlockCaretTextViewTest, SelectionEndingWithALineBreakShowsItAsOneSpace)
{
    SetText("abc\ndef");
    view.SelectionColor = Blue;
    view.SetSelectedRange({1, 3});
    const QImage shot = Shot();
    const QRect lineBreak = CharacterCell(3);
    EXPECT_EQ(shot.pixelColor(lineBreak.center()), Blue);
    EXPECT_NE(shot.pixelColor(lineBreak.right() + 3, lineBreak.center().y()), Blue);
}

TEST_F(BlockCaretTextViewTest, LineHighlightSpansTheWidthOnlyWhenOnAndNothingSelected)
{
    SetText("first\nsecond\nthird");
    view.LineHighlightColor = Green;
    view.SetSelectedRange({8, 0});
    const QRect line = CharacterCell(6);
    const QRect other = CharacterCell(0);
    const int right = view.viewport()->width() - 1;

    EXPECT_NE(Shot().pixelColor(0, line.center().y()), Green);

    view.HighlightCurrentLine = true;
    view.update();
    QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(0, line.center().y()), Green);
    EXPECT_EQ(shot.pixelColor(right, line.top()), Green);
    EXPECT_EQ(shot.pixelColor(right, line.bottom()), Green);
    EXPECT_NE(shot.pixelColor(right, other.center().y()), Green);

    view.SetSelectedRange({7, 2});
    EXPECT_NE(Shot().pixelColor(right, line.center().y()), Green);
}

TEST_F(BlockCaretTextViewTest, KeepsThreeLinesAroundTheCaretInView)
{
    QString text;
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("line %1\n").arg(i);
    }
    SetText(text);
    const qreal lineHeight = LineHeight();
    const int height = view.viewport()->height();

    const int lineHundred = static_cast<int>(view.document()->findBlockByNumber(100).position());
    view.SetSelectedRange({lineHundred, 0});
    Settle();
    QRect caret = view.cursorRect();
    EXPECT_LE(caret.bottom() + 1 + 3 * lineHeight, height);
    EXPECT_GT(caret.bottom() + 1 + 4 * lineHeight, height);

    const int lineFifty = static_cast<int>(view.document()->findBlockByNumber(50).position());
    view.SetSelectedRange({lineFifty, 0});
    Settle();
    caret = view.cursorRect();
    EXPECT_NEAR(caret.top(), 3 * lineHeight, 1);

    // Down scrolls by one line once the caret's line would leave less than three below it.
    const int top = view.verticalScrollBar()->value();
    const int visibleLines = static_cast<int>(height / lineHeight);
    for (int i = 0; i < visibleLines - 7; ++i) {
        QTest::keyClick(&view, Qt::Key_Down);
        Settle();
    }
    EXPECT_EQ(view.verticalScrollBar()->value(), top);
    QTest::keyClick(&view, Qt::Key_Down);
    Settle();
    EXPECT_EQ(view.verticalScrollBar()->value(), top + 1);
}

TEST_F(BlockCaretTextViewTest, ScrollRangeToVisibleIgnoresEmptyRanges)
{
    QString text;
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("line %1\n").arg(i);
    }
    SetText(text);
    view.verticalScrollBar()->setValue(0);
    const int far = static_cast<int>(view.document()->findBlockByNumber(150).position());
    view.ScrollRangeToVisible({far, 0});
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    view.ScrollRangeToVisible({far, 3});
    const QTextBlock block = view.document()->findBlockByNumber(150);
    QTextCursor cursor(block);
    const QRect r = view.cursorRect(cursor);
    EXPECT_GE(r.top(), 0);
    EXPECT_LE(r.bottom(), view.viewport()->height());
}

TEST_F(BlockCaretTextViewTest, ScrollOffsetIsInPixelsAndRestoresTheNearestLine)
{
    QString text;
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("line %1\n").arg(i);
    }
    SetText(text);
    const qreal lineHeight = LineHeight();
    const qreal margin = view.document()->documentMargin();
    EXPECT_EQ(view.ScrollOffset(), 0.0f);

    view.SetScrollOffset(static_cast<float>(margin + 40 * lineHeight + 0.4 * lineHeight));
    EXPECT_EQ(view.verticalScrollBar()->value(), 40);
    EXPECT_FLOAT_EQ(view.ScrollOffset(), static_cast<float>(margin + 40 * lineHeight));
    view.SetScrollOffset(static_cast<float>(margin + 40 * lineHeight + 0.6 * lineHeight));
    EXPECT_EQ(view.verticalScrollBar()->value(), 41);

    view.SetScrollOffset(std::nanf(""));
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    view.SetScrollOffset(-50);
    EXPECT_EQ(view.ScrollOffset(), 0.0f);
}

TEST_F(BlockCaretTextViewTest, ScrollingFarLaysOutOnlyTheLinesShown)
{
    // Lines long enough to wrap, so that their layout is not for free.
    QString text;
    for (int i = 0; i < 20000; ++i) {
        text += QStringLiteral("line %1 of a note that goes on and on past the edge\n").arg(i);
    }
    SetText(text);
    const auto laidOut = [this](int from, int to) {
        int count = 0;
        for (QTextBlock b = view.document()->findBlockByNumber(from);
             b.isValid() && b.blockNumber() < to; b = b.next()) {
            count += b.layout()->lineCount() > 0 ? 1 : 0;
        }
        return count;
    };

    const auto caretShown = [this] {
        const QRect caret = view.cursorRect();
        return caret.top() >= 0 && caret.bottom() < view.viewport()->height();
    };
    view.SetScrollOffset(1e9f);
    Settle();
    EXPECT_GT(view.ScrollOffset(), 0.0f);
    for (const qsizetype location :
         {text.size(), qsizetype(10), text.size() / 2, text.size() - 5}) {
        view.SetSelectedRange({location, 0});
        Settle();
        EXPECT_TRUE(caretShown()) << location;
    }

    EXPECT_LT(laidOut(200, 9800), 100);
    EXPECT_LT(laidOut(10200, 19800), 100);
}

TEST_F(BlockCaretTextViewTest, RaisesWillBecomeFirstResponderOnFocusAndEveryClick)
{
    QSignalSpy raised(&view, &BlockCaretTextView::WillBecomeFirstResponder);
    view.clearFocus();
    view.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(raised.count(), 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(raised.count(), 3);
}

TEST_F(BlockCaretTextViewTest, ChangeFontShowsAndStoresTheFont)
{
    QFont chosen = view.font();
    chosen.setPointSizeF(13.5);
    view.ChangeFont(chosen);
    EXPECT_EQ(view.font().pointSizeF(), 13.5);
    const QFont stored = Settings::Font();
    EXPECT_EQ(stored.family(), chosen.family());
    EXPECT_EQ(stored.pointSizeF(), 13.5);
}

TEST_F(BlockCaretTextViewTest, TextKeepsEveryCharacter)
{
    const QString text = QStringLiteral("a\u00A0b\nc\u2028d");
    SetText(text);
    EXPECT_EQ(view.Text(), text);
}

} // namespace
