/*
 * Drives a shown BlockCaretTextView with synthetic keys, mouse clicks and clipboard contents. It
 * then checks the view's text, its selected TextRange (location and length), the clipboard and
 * pixels grabbed from the viewport. SetUp shows the view at 320 by 200 and puts "untouched" on the
 * clipboard, so a test can tell whether a line command wrote to it. Pixel checks set the caret,
 * selection or line highlight colour, then sample CharacterCell centres in an image taken by Shot.
 * Font tests read Settings::Font back to compare what ChangeFont stored with what the view shows.
 */
#include "desktop/ui/BlockCaretTextView.h"

#include "desktop/sys/Settings.h"
#include "desktop/ui/EditorViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <cmath>
#include <functional>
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

    // Settles the view before grabbing the viewport; every pixel check in this file takes its
    // image this way.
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

    // Height of the first laid-out line, used as the unit for the scroll arithmetic below, where
    // every block is a short single line in one font.
    qreal LineHeight() const { return view.document()->firstBlock().layout()->lineAt(0).height(); }
};

// Up and Down with a selection move from the end at which the caret is drawn, wherever Qt's
// cursor stands.
TEST_F(BlockCaretTextViewTest, UpAndDownMoveFromTheEndWhereTheCaretIsDrawn)
{
    const QString grid = QStringLiteral("aaaa bbbb\ncccc dddd\neeee ffff\ngggg hhhh");
    const auto selectAll = [this] { QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier); };
    // As a user double-clicks: a click inside the word, then the double-click, not so soon
    // after an earlier one that it would count as a triple click.
    const auto doubleClickDddd = [this] {
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        const QPoint inside = CharacterCell(17).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, inside);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, inside);
    };
    const auto shiftRight = [this] {
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    };
    const auto shiftLeft = [this] {
        view.SetSelectedRange({19, 0});
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    };
    const struct
    {
        const char* name;
        std::function<void()> select;
        Qt::Key key;
        int expected;
    } cases[] = {
        {"select all, up", selectAll, Qt::Key_Up, 0},
        {"select all, down", selectAll, Qt::Key_Down, 10},
        {"double-click, up", doubleClickDddd, Qt::Key_Up, 5},
        {"double-click, down", doubleClickDddd, Qt::Key_Down, 25},
        {"grown right, up", shiftRight, Qt::Key_Up, 9},
        {"grown right, down", shiftRight, Qt::Key_Down, 29},
        {"grown left, up", shiftLeft, Qt::Key_Up, 5},
        {"grown left, down", shiftLeft, Qt::Key_Down, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(grid);
        // Each case starts from the caret at 15, the start of "dddd", which decides whether the
        // selection's location stayed when it was made.
        view.SetSelectedRange({15, 0});
        c.select();
        ASSERT_GT(view.SelectedRange().Length, 0);
        QTest::keyClick(&view, c.key);
        EXPECT_EQ(view.SelectedRange(), (TextRange{c.expected, 0}));
    }
}

// The note is plain text: Enter and Shift+Enter alike break the line with a line feed, while a
// line separator that comes with pasted text stays the user's.
TEST_F(BlockCaretTextViewTest, EveryEnterBreaksTheLine)
{
    // Plain and keypad Enter, each with and without Shift; the keypad key carries KeypadModifier
    // as a real keypad press does.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> enters[] = {
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier},
    };
    for (const auto& [key, modifiers] : enters) {
        SetText("");
        QTest::keyClicks(&view, QStringLiteral("one"));
        QTest::keyClick(&view, key, modifiers);
        QTest::keyClicks(&view, QStringLiteral("two"));
        EXPECT_EQ(view.Text(), QStringLiteral("one\ntwo")) << key << " " << modifiers.toInt();
    }

    // The caret is still after "two" from the last loop round, so the paste appends, and U+2028
    // must arrive unchanged rather than turn into a line feed.
    QApplication::clipboard()->setText(QStringLiteral("x\u2028y"));
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view.Text(), QStringLiteral("one\ntwox\u2028y"));
}

// A clipboard that holds nothing, as in a session where nothing has been copied yet.
TEST_F(BlockCaretTextViewTest, PastingAnEmptyClipboardInsertsNothing)
{
    SetText("note");
    view.SetSelectedRange({2, 0});
    // A QMimeData with no formats at all; the clipboard takes ownership of it.
    QApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view.Text(), QStringLiteral("note"));
    // Typing after the paste shows that the caret stayed at 2, so the paste moved nothing either.
    QTest::keyClicks(&view, QStringLiteral("!"));
    EXPECT_EQ(view.Text(), QStringLiteral("no!te"));
}

// Alt with a key is for menus and types nothing; AltGr, which reports no Alt, types its
// character.
TEST_F(BlockCaretTextViewTest, AltChordsTypeNothing)
{
    const struct
    {
        Qt::Key key;
        const char16_t* text;
        Qt::KeyboardModifiers modifiers;
        const char16_t* typed;
    } cases[] = {
        {Qt::Key_E, u"e", Qt::AltModifier, u""},
        {Qt::Key_T, u"t", Qt::AltModifier, u""},
        {Qt::Key_H, u"h", Qt::AltModifier, u""},
        {Qt::Key_X, u"X", Qt::AltModifier | Qt::ShiftModifier, u""},
        {Qt::Key_1, u"1", Qt::AltModifier | Qt::KeypadModifier, u""},
        {Qt::Key_E, u"e", Qt::NoModifier, u"e"},
        {Qt::Key_E, u"E", Qt::ShiftModifier, u"E"},
        {static_cast<Qt::Key>(0x20AC), u"\u20ac", Qt::GroupSwitchModifier, u"\u20ac"},
        {Qt::Key_At, u"@", Qt::NoModifier, u"@"},
    };
    for (const auto& c : cases) {
        SetText("");
        // The event carries the text the key would produce, so only the modifiers decide whether
        // it is typed; GroupSwitchModifier stands for AltGr here.
        QTest::sendKeyEvent(QTest::Click, &view, c.key, QString::fromUtf16(c.text), c.modifiers);
        EXPECT_EQ(view.Text(), QString::fromUtf16(c.typed))
            << QString::fromUtf16(c.text).toStdString() << " " << c.modifiers.toInt();
    }
}

// Qt reports Caps Lock only in the native X key state. With it on, Ctrl+C and Ctrl+X are no
// line commands and go on to Qt's own copy and cut, which find nothing selected.
TEST_F(BlockCaretTextViewTest, CapsLockHandsTheLineCommandsOn)
{
    // Passed below as the event's native modifiers, with the scan code and native key left at
    // zero.
    constexpr quint32 ControlAndLock = 0x4 | 0x2;
    SetText("line one\nline two");
    view.SetSelectedRange({3, 0});
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_X}) {
        // Only presses are sent, each carrying Qt::ControlModifier plus the native bits. With
        // nothing selected, Qt's copy and cut leave the clipboard, text and selection as they
        // were.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, 0, 0, ControlAndLock);
        QApplication::sendEvent(&view, &press);
    }
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    EXPECT_EQ(view.Text(), QStringLiteral("line one\nline two"));
    EXPECT_EQ(view.SelectedRange(), (TextRange{3, 0}));
}

TEST_F(BlockCaretTextViewTest, ShiftArrowsExtendWithoutCollapse)
{
    SetText("line one\nline two\nline three");
    view.SetSelectedRange({9, 0});
    // From 9, two Shift+Right give {9, 2} with the caret drawn at 11. Shift+Down moves that end to
    // 20, column 2 of the next line, and Shift+Left moves it to 19, while the anchor stays at 9.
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
    // A window action on the standard Copy shortcut. The view must take Ctrl+C as a line command
    // before the shortcut fires, and the spies show that neither the action nor an edit happened.
    QAction menuCopy(QStringLiteral("Copy"));
    menuCopy.setShortcut(QKeySequence::Copy);
    view.addAction(&menuCopy);
    QSignalSpy menuTriggered(&menuCopy, &QAction::triggered);
    QSignalSpy textChanged(&view, &QPlainTextEdit::textChanged);

    view.SetSelectedRange({12, 0});
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // 12 lies on "line two" (9 to 17), which is copied with its line feed; the selection stays an
    // empty range at 12.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line two\n"));
    EXPECT_EQ(menuTriggered.count(), 0);
    EXPECT_EQ(textChanged.count(), 0);
    EXPECT_EQ(view.SelectedRange(), (TextRange{12, 0}));

    view.SetSelectedRange({22, 0});
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // 22 is on the last line, which has no line break, so no line feed is copied.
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
    // The caret goes to 9, the start of the line that followed the cut one.
    EXPECT_EQ(view.SelectedRange(), (TextRange{9, 0}));
    EXPECT_GE(textChanged.count(), 1);

    // One undo brings back the whole line, so the cut is a single undo step.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.Text(), text);
}

TEST_F(BlockCaretTextViewTest, LineCommandsOnTheEmptyLastLineWriteAnEmptyLine)
{
    SetText("line one\n");
    // 9 is the empty line after the final line feed. Both commands write an empty string, and the
    // cut removes nothing, not even the preceding line break.
    view.SetSelectedRange({9, 0});
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    // Seeded again so the cut's own empty write can be seen.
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
    // Unlike the empty last line above, an empty note leaves the clipboard as it was: nothing is
    // written.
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
    // Ctrl+Alt+C and Ctrl+Shift+X are not the plain Ctrl chords, so no line command runs and the
    // second line is left intact.
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    EXPECT_TRUE(view.Text().endsWith(QStringLiteral("\nline two")));
}

TEST_F(BlockCaretTextViewTest, SelectionObserverPutsTheCaretAtTheEndOnlyWhenTheLocationStayed)
{
    // Shift+Right from 3 gives {3, 1}; the location is kept, so the caret is at the end.
    // Shift+Left from 3 gives {2, 1}; the location moved, so the caret is at the start. selectAll
    // from 0 keeps location 0, so the caret is at the end again, and Right then leaves no
    // selection, so the flag is false.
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
    // The centre and a pixel just inside the top-left corner show that the whole cell is filled;
    // two pixels outside either side show that the caret stays one character wide.
    EXPECT_EQ(shot.pixelColor(cell.center()), Red);
    EXPECT_EQ(shot.pixelColor(cell.left() + 1, cell.top() + 1), Red);
    EXPECT_NE(shot.pixelColor(cell.right() + 2, cell.center().y()), Red);
    EXPECT_NE(shot.pixelColor(cell.left() - 2, cell.center().y()), Red);

    // Before the line break ending a line it stands just after the last character.
    SetText("ab\ncd");
    // Location 2 in "ab\ncd" is the line break, and its cell starts right after "b".
    view.SetSelectedRange({2, 0});
    shot = Shot();
    const QRect afterB = CharacterCell(2);
    EXPECT_EQ(shot.pixelColor(afterB.center()), Red);

    // Without focus no caret is drawn.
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
    // {1, 2} covers "b" and "c" at 1 and 2, while 4 and 0 lie outside it.
    view.SetSelectedRange({1, 2});
    QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(CharacterCell(1).center()), Blue);
    EXPECT_EQ(shot.pixelColor(CharacterCell(2).center()), Blue);
    EXPECT_NE(shot.pixelColor(CharacterCell(4).center()), Blue);
    EXPECT_NE(shot.pixelColor(CharacterCell(0).center()), Blue);

    view.SelectionColor = Qt::transparent;
    view.SetSelectedRange({0, 12});
    shot = Shot();
    // With the overlay transparent, any magenta pixel could only come from Qt's own highlight of
    // the range {0, 12}.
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
    // {1, 3} covers "b", "c" and the line break at 3: the break's cell is painted, and the pixel
    // three past its right edge is not.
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
    // 8 lies in "second" (6 to 12), so CharacterCell(6) gives that line's rows and
    // CharacterCell(0) gives those of the first line.
    const QRect line = CharacterCell(6);
    const QRect other = CharacterCell(0);
    const int right = view.viewport()->width() - 1;

    // Off by default here, even with a colour set.
    EXPECT_NE(Shot().pixelColor(0, line.center().y()), Green);

    view.HighlightCurrentLine = true;
    view.update();
    QImage shot = Shot();
    // Checked at column 0 and at the last column, on the line's top and bottom rows, so the band
    // fills the line's full width and height and reaches no other line.
    EXPECT_EQ(shot.pixelColor(0, line.center().y()), Green);
    EXPECT_EQ(shot.pixelColor(right, line.top()), Green);
    EXPECT_EQ(shot.pixelColor(right, line.bottom()), Green);
    EXPECT_NE(shot.pixelColor(right, other.center().y()), Green);

    // {7, 2} is a selection on the same line, which turns the highlight off.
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

// A caret deep in a paragraph many views long stays in view when the lines are broken or spaced
// anew under it: in a narrower, a wider or a lower view, with a bigger or a smaller font and with
// spaced lines. A caret out of view does not pull the view to itself.
TEST_F(BlockCaretTextViewTest, CaretInViewStaysInViewWhenTheLinesChange)
{
    QString paragraph;
    // One block of 70000 characters with a space every fifth, so it wraps into many view-heights
    // of lines, with the caret in the middle at 35000.
    for (int i = 0; i < 70000; ++i) {
        paragraph += i % 5 == 4 ? QChar(u' ') : QChar(u'a' + char16_t(i % 26));
    }
    SetText(paragraph);
    view.SetSelectedRange({35000, 0});
    Settle();
    const QFont font = view.font();
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"narrower", [this] { view.resize(view.width() - 20, view.height()); }},
        {"wider", [this] { view.resize(view.width() + 60, view.height()); }},
        {"lower", [this] { view.resize(view.width(), view.height() - 60); }},
        {"bigger font",
         [this, font] {
             QFont bigger = font;
             bigger.setPointSize(font.pointSize() + 3);
             view.setFont(bigger);
         }},
        {"smaller font", [this, font] { view.setFont(font); }},
        {"spaced lines", [this] { view.ShowLineSpacing(1.6f); }},
    };
    QScrollBar* bar = view.verticalScrollBar();
    const auto caretInView = [this] { return view.viewport()->rect().contains(view.cursorRect()); };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // The caret on the last lines of the view, which the least move of its line takes out.
        while (view.cursorRect().bottom() + 2 * view.cursorRect().height() <
               view.viewport()->height()) {
            // Lowering the value moves the text and caret down, one scroll-bar step at a time,
            // until fewer than two caret heights are left below the caret.
            bar->setValue(bar->value() - 1);
        }
        Settle();
        ASSERT_TRUE(caretInView());
        // The changes are cumulative: each builds on the last, and "smaller font" brings back the
        // original.
        change();
        Settle();
        EXPECT_TRUE(caretInView());
    }

    // Back at the fixture's size and scrolled to the top, the caret at 35000 is out of view, and
    // no change may move the scroll bar from 0.
    view.resize(320, 200);
    bar->setValue(0);
    Settle();
    ASSERT_FALSE(caretInView());
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        Settle();
        EXPECT_EQ(bar->value(), 0);
    }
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

    // A NaN offset and a negative offset both end at the top.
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
    // Counts the blocks from 'from' up to, but not including, 'to' that have any layout lines; a
    // block never laid out has none.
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
    // An offset far past the end still leaves the view scrolled down rather than at 0.
    view.SetScrollOffset(1e9f);
    Settle();
    EXPECT_GT(view.ScrollOffset(), 0.0f);
    // The caret visits the end, 10, the middle and 5 before the end, and must be brought into view
    // each time.
    for (const qsizetype location :
         {text.size(), qsizetype(10), text.size() / 2, text.size() - 5}) {
        view.SetSelectedRange({location, 0});
        Settle();
        EXPECT_TRUE(caretShown()) << location;
    }

    // The two ranges leave room around the start, the middle and the end that were visited. Fewer
    // than 100 blocks in each range may have been laid out.
    EXPECT_LT(laidOut(200, 9800), 100);
    EXPECT_LT(laidOut(10200, 19800), 100);
}

TEST_F(BlockCaretTextViewTest, RaisesWillBecomeFirstResponderOnFocusAndEveryClick)
{
    // Tab focus raises the signal once, and each of the two clicks raises it again although the
    // view already has focus, giving 3.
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
    // The view shows the chosen size, and Settings keeps its family and size.
    EXPECT_EQ(view.font().pointSizeF(), 13.5);
    const QFont stored = Settings::Font();
    EXPECT_EQ(stored.family(), chosen.family());
    EXPECT_EQ(stored.pointSizeF(), 13.5);
}

// Only the family and the size are stored, so a style, weight or effect picked in the font
// dialog is not shown either: the view shows what the next launch brings back.
TEST_F(BlockCaretTextViewTest, ChangeFontShowsOnlyWhatIsStored)
{
    const QString family = QStringLiteral("DejaVu Sans Mono");
    // The test needs this family installed and stops here without it.
    ASSERT_TRUE(QFontDatabase::families().contains(family));
    const QFont plain = QFontDatabase::font(family, QStringLiteral("Book"), 15);
    const struct
    {
        const char* name;
        QFont font;
    } cases[] = {
        {"first style", QFontDatabase::font(family, QStringLiteral("Oblique"), 15)},
        {"bold", QFontDatabase::font(family, QStringLiteral("Bold"), 15)},
        {"underline",
         [&] {
             QFont f = plain;
             f.setUnderline(true);
             return f;
         }()},
        {"strike-out",
         [&] {
             QFont f = plain;
             f.setStrikeOut(true);
             return f;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.ChangeFont(c.font);
        const QFont shown = view.font();
        EXPECT_EQ(shown.family(), family);
        EXPECT_EQ(shown.pointSizeF(), 15);
        EXPECT_EQ(shown.style(), QFont::StyleNormal);
        EXPECT_EQ(shown.weight(), QFont::Normal);
        EXPECT_FALSE(shown.underline());
        EXPECT_FALSE(shown.strikeOut());
        // The shown font equals the stored one, which is what the next launch brings back.
        EXPECT_EQ(shown, Settings::Font());
    }
}

TEST_F(BlockCaretTextViewTest, TextKeepsEveryCharacter)
{
    const QString text = QStringLiteral("a\u00A0b\nc\u2028d");
    // Both the non-breaking space and the line separator come back as set, not turned into a space
    // or a line feed.
    SetText(text);
    EXPECT_EQ(view.Text(), text);
}

// In a line many times longer than the view, the block caret covers the character Qt places its
// cursor at, after every kind of move by keys.
TEST_F(BlockCaretTextViewTest, DrawsTheCaretInALongLineWhereQtPlacesTheCursor)
{
    QString line;
    for (int i = 0; i < 20000; ++i) {
        line += QChar(u'a' + char16_t(i % 26));
    }
    SetText(QStringLiteral("first\n") + line + QStringLiteral("\nlast"));
    view.CaretColor = Red;
    // The first line and its break are 6 characters, so 10006 is 10000 characters into the long
    // line, many views from its start.
    view.SetSelectedRange({10006, 0});
    const auto expectCaretAtCursor = [this](const char* step) {
        Settle();
        // The cell is taken at Qt's own cursor position, so the drawn caret and Qt's cursor must
        // agree, and the cell must lie inside the viewport.
        const QRect cell = CharacterCell(view.textCursor().position());
        ASSERT_TRUE(view.viewport()->rect().contains(cell.center())) << step;
        EXPECT_EQ(Shot().pixelColor(cell.center()), Red) << step;
    };
    expectCaretAtCursor("placed");
    const std::pair<Qt::Key, const char*> moves[] = {
        {Qt::Key_Down, "down"}, {Qt::Key_Right, "right"},        {Qt::Key_Up, "up"},
        {Qt::Key_Left, "left"}, {Qt::Key_PageDown, "page down"}, {Qt::Key_PageUp, "page up"},
    };
    // Each key is pressed three times before the check, and each move starts from where the last
    // one left off.
    for (const auto& [key, step] : moves) {
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&view, key);
        }
        expectCaretAtCursor(step);
    }
    // Typing moves the cursor too, and the caret must follow it.
    QTest::keyClicks(&view, QStringLiteral("xyz"));
    expectCaretAtCursor("typed");
}

} // namespace
