/*
 * Drives the find bar bound to a BlockCaretTextView by opening it, typing into its find field and
 * pressing its keys, then checks the view's selected range, text, focus and geometry. The
 * fixture's Show resets the selection to offset 0 before typing, so each search starts at the top
 * of the note and the expected ranges can be read straight off the text. A TextRange is compared
 * as start offset then length, so {6, 3} is "Bet" in "alpha Bet alphabeta". Replace and ReplaceAll
 * are called directly, while stepping goes through PerformTextFinderAction or Return in the field.
 */
#include "desktop/ui/FindBar.h"

#include "desktop/ui/BlockCaretTextView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using Vellumory::Desktop::UI::BlockCaretTextView;
using Vellumory::Desktop::UI::FindBar;
using Vellumory::Desktop::UI::TextRange;

namespace {

// The view is declared before the bar, so it is constructed before the bar that is built from it
// and destroyed after it.
class FindBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(400, 300);
        view.show();
        // Later checks read viewport geometry, so the window must be on screen first; activation
        // is not awaited here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void Show(const QString& text, const QString& search)
    {
        view.setPlainText(text);
        // An empty range at 0 makes the search typed next start from the top of the note, whatever
        // cursor setPlainText left.
        view.SetSelectedRange({0, 0});
        bar.PerformTextFinderAction(FindBar::ShowFindInterface);
        // Typing one character at a time runs the incremental search once per key, as a user's
        // typing would.
        QTest::keyClicks(bar.FindField(), search);
    }

    TextRange Selection() const { return view.SelectedRange(); }

    BlockCaretTextView view;
    FindBar bar{view};
};

} // namespace

TEST_F(FindBarTest, ShowsAboveTheTextAndHidesAgainOnEscape)
{
    // Taken before the bar opens, so the checks below can tell that the bar took rows from the top
    // while the bottom stayed put.
    const QRect textArea = view.viewport()->geometry();
    EXPECT_FALSE(bar.isVisible());

    // The bar takes the top of the text area and pushes the text down.
    const auto expectBarOnTop = [&] {
        EXPECT_GT(bar.height(), 0);
        EXPECT_EQ(bar.geometry().top(), textArea.top());
        EXPECT_EQ(bar.width(), view.viewport()->width());
        // QRect's bottom() is top() + height() - 1, so the viewport starts on the row just after
        // the bar's last one.
        EXPECT_EQ(view.viewport()->geometry().top(), bar.geometry().bottom() + 1);
        EXPECT_EQ(view.viewport()->geometry().bottom(), textArea.bottom());
    };
    bar.PerformTextFinderAction(FindBar::ShowFindInterface);
    ASSERT_TRUE(bar.isVisible());
    EXPECT_FALSE(bar.IsReplaceShown());
    EXPECT_TRUE(bar.FindField()->hasFocus());
    expectBarOnTop();

    bar.PerformTextFinderAction(FindBar::ShowReplaceInterface);
    EXPECT_TRUE(bar.IsReplaceShown());
    expectBarOnTop();

    // A note long enough for a scroll bar narrows the bar along with the text.
    view.setPlainText(QString(200, u'\n'));
    QCoreApplication::processEvents();
    EXPECT_LT(view.viewport()->width(), textArea.width());
    expectBarOnTop();

    // Escape hides the bar, gives the viewport its full height back and returns focus to the note.
    QTest::keyClick(bar.FindField(), Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(view.viewport()->geometry().top(), textArea.top());
    EXPECT_TRUE(view.hasFocus());
}

TEST_F(FindBarTest, SearchesAsTheUserTypesIgnoringCase)
{
    Show(QStringLiteral("alpha Bet alphabeta"), QStringLiteral("b"));
    // "b" first matches the capital B of "Bet" at offset 6, because the search ignores case.
    EXPECT_EQ(Selection(), (TextRange{6, 1}));
    QTest::keyClicks(bar.FindField(), QStringLiteral("et"));
    EXPECT_EQ(Selection(), (TextRange{6, 3}));
    // The match where it stands no longer fits: the next one does.
    QTest::keyClicks(bar.FindField(), QStringLiteral("a"));
    // "beta" fails at 6, where "Bet" is followed by a space; counting a0 to a18, the next "beta"
    // starts at 15 inside "alphabeta".
    EXPECT_EQ(Selection(), (TextRange{15, 4}));
    QTest::keyClick(bar.FindField(), Qt::Key_Backspace);
    // Shortening to "bet" keeps the match at 15 rather than jumping back to 6: the search goes on
    // from the current match.
    EXPECT_EQ(Selection(), (TextRange{15, 3}));
}

// A search that finds nothing turns the field a warning colour and leaves no match selected as
// if it were current; the next search that finds one clears it.
TEST_F(FindBarTest, ShowsWhenNothingIsFound)
{
    Show(QStringLiteral("alpha beta"), QStringLiteral("bet"));
    ASSERT_EQ(Selection(), (TextRange{6, 3}));
    const QColor base = bar.FindField()->palette().color(QPalette::Base);
    EXPECT_FALSE(bar.IsNothingFound());

    QTest::keyClicks(bar.FindField(), QStringLiteral("!"));
    EXPECT_TRUE(bar.IsNothingFound());
    // The failed search collapses the selection to an empty range at the old match's start, 6.
    EXPECT_EQ(Selection(), (TextRange{6, 0}));
    EXPECT_NE(bar.FindField()->palette().color(QPalette::Base), base);

    QTest::keyClick(bar.FindField(), Qt::Key_Backspace);
    EXPECT_FALSE(bar.IsNothingFound());
    // Erasing the "!" finds "bet" at 6 again and restores the field's original Base colour.
    EXPECT_EQ(Selection(), (TextRange{6, 3}));
    EXPECT_EQ(bar.FindField()->palette().color(QPalette::Base), base);

    // Stepping and replacing find nothing either.
    bar.FindField()->setText(QStringLiteral("gamma"));
    bar.PerformTextFinderAction(FindBar::NextMatch);
    EXPECT_TRUE(bar.IsNothingFound());
    bar.FindField()->setText(QStringLiteral("g"));
    // The key erases the last character, leaving an empty search, which clears the failed state
    // instead of counting as a miss.
    QTest::keyClick(bar.FindField(), Qt::Key_Backspace);
    EXPECT_FALSE(bar.IsNothingFound()) << "an empty search is no failed one";
    bar.FindField()->setText(QStringLiteral("gamma"));
    bar.ReplaceAll();
    EXPECT_TRUE(bar.IsNothingFound());
    // With no match, ReplaceAll leaves the note unchanged.
    EXPECT_EQ(view.Text(), QStringLiteral("alpha beta"));
}

// Keys that the bar's fields and buttons do not use stay in the bar: Tab and Shift+Tab go round
// its own controls, and nothing reaches the note or its selection.
TEST_F(FindBarTest, KeysStayInTheBar)
{
    for (const bool withReplace : {false, true}) {
        SCOPED_TRACE(withReplace ? "find and replace" : "find");
        Show(QStringLiteral("one needle two"), QStringLiteral("needle"));
        if (withReplace)
            bar.PerformTextFinderAction(FindBar::ShowReplaceInterface);
        ASSERT_EQ(Selection(), (TextRange{4, 6}));

        // Find mode has four controls and replace mode seven; after that many Tabs from the find
        // field, focus must be back on it.
        const int controls = withReplace ? 7 : 4;
        std::vector<QWidget*> visited;
        for (int i = 0; i < controls; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget());
            ASSERT_TRUE(bar.isAncestorOf(visited.back()));
        }
        EXPECT_EQ(visited.back(), bar.FindField()) << "Tab goes round the bar's controls";
        // All the controls visited are distinct, so within one round none is skipped or reached
        // twice.
        EXPECT_EQ(std::set<QWidget*>(visited.begin(), visited.end()).size(),
                  static_cast<std::size_t>(controls));
        QTest::keyClick(bar.FindField(), Qt::Key_Backtab, Qt::ShiftModifier);
        // visited[controls - 2] is the control Tab reached just before returning to the find
        // field, so Shift+Tab must go there.
        EXPECT_EQ(QApplication::focusWidget(), visited[controls - 2]);

        // Navigation keys go from the find field and from the first control after it; the note's
        // text and the needle selection must stay as they were.
        for (QWidget* control : {static_cast<QWidget*>(bar.FindField()), visited.front()}) {
            control->setFocus();
            for (const Qt::Key key :
                 {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Tab}) {
                QTest::keyClick(QApplication::focusWidget(), key);
            }
        }
        EXPECT_EQ(view.Text(), QStringLiteral("one needle two"));
        EXPECT_EQ(Selection(), (TextRange{4, 6}));
        EXPECT_TRUE(bar.isVisible());
    }
}

TEST_F(FindBarTest, NextAndPreviousWrapRoundTheNote)
{
    // Matches sit at 0, 3 and 6; the steps run forward past the end back to 0, then backward past
    // 0 to 6.
    Show(QStringLiteral("ab ab ab"), QStringLiteral("ab"));
    ASSERT_EQ(Selection(), (TextRange{0, 2}));
    const struct
    {
        int action;
        qsizetype location;
    } steps[] = {
        {FindBar::NextMatch, 3},     {FindBar::NextMatch, 6},     {FindBar::NextMatch, 0},
        {FindBar::PreviousMatch, 6}, {FindBar::PreviousMatch, 3},
    };
    for (const auto& step : steps) {
        bar.PerformTextFinderAction(step.action);
        EXPECT_EQ(Selection(), (TextRange{step.location, 2})) << step.action;
    }
    // From 3, Return steps forward to 6, and Shift+Return then steps back to 3.
    QTest::keyClick(bar.FindField(), Qt::Key_Return);
    EXPECT_EQ(Selection(), (TextRange{6, 2}));
    QTest::keyClick(bar.FindField(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (TextRange{3, 2}));
}

TEST_F(FindBarTest, NextWithNothingToFindShowsTheBar)
{
    view.setPlainText(QStringLiteral("text"));
    // With an empty find field, a next step only opens the bar and leaves the selection at 0.
    bar.PerformTextFinderAction(FindBar::NextMatch);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(Selection(), (TextRange{0, 0}));
    // An action number the bar does not define also leaves the bar shown.
    bar.PerformTextFinderAction(99);
    EXPECT_TRUE(bar.isVisible());
}

TEST_F(FindBarTest, ReplaceTakesTheMatchAndMovesOn)
{
    Show(QStringLiteral("cat dog cat"), QStringLiteral("CAT"));
    bar.PerformTextFinderAction(FindBar::ShowReplaceInterface);
    bar.ReplaceField()->setText(QStringLiteral("bird"));
    // "CAT" matches "cat" at 0 despite case; after "bird" replaces it, the second "cat", which was
    // at 8, sits at 9 and is selected.
    bar.Replace();
    EXPECT_EQ(view.Text(), QStringLiteral("bird dog cat"));
    EXPECT_EQ(Selection(), (TextRange{9, 3}));
}

TEST_F(FindBarTest, ReplaceAllIsOneEditAndNeverRefindsItsOwnText)
{
    // Each "a", the capital one too, becomes "aa"; if replaced text were searched again, the work
    // would never end.
    Show(QStringLiteral("a-a-A"), QStringLiteral("a"));
    bar.ReplaceField()->setText(QStringLiteral("aa"));
    bar.ReplaceAll();
    EXPECT_EQ(view.Text(), QStringLiteral("aa-aa-aa"));
    // One undo restores the whole original, so the three replacements form a single edit.
    view.undo();
    EXPECT_EQ(view.Text(), QStringLiteral("a-a-A"));
}

TEST_F(FindBarTest, TakesTheThemesColoursAndTheDesktopsFont)
{
    // A theme paints no selection of the text system's own; the find field still must.
    QPalette themed = view.palette();
    // With a transparent highlight the field would show no selection, so its Highlight must keep
    // an alpha above zero.
    themed.setColor(QPalette::Highlight, Qt::transparent);
    themed.setColor(QPalette::Base, QColor(0x28, 0x2A, 0x36));
    themed.setColor(QPalette::Text, QColor(0xF8, 0xF8, 0xF2));
    view.setPalette(themed);
    QFont large = view.font();
    large.setPointSize(40);
    view.setFont(large);

    const QPalette field = bar.FindField()->palette();
    EXPECT_GT(field.color(QPalette::Highlight).alpha(), 0);
    EXPECT_EQ(field.color(QPalette::Text), QColor(0xF8, 0xF8, 0xF2));
    EXPECT_EQ(bar.palette().color(QPalette::WindowText), QColor(0xF8, 0xF8, 0xF2));
    // The bar and its fields are shades of the note's background, a little towards its text.
    for (const QColor& shade :
         {bar.palette().color(QPalette::Window), field.color(QPalette::Base)}) {
        // Each shade must be lighter than the note's dark background yet stay below lightness 100
        // out of 255.
        EXPECT_GT(shade.lightness(), QColor(0x28, 0x2A, 0x36).lightness());
        EXPECT_LT(shade.lightness(), 100);
    }
    // The field does not take the note's 40-point font.
    EXPECT_NE(bar.FindField()->font().pointSize(), 40);
}
