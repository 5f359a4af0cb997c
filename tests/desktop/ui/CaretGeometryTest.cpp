/*
 * Checks how CaretGeometry turns a laid-out FakeTextGeometry into the rectangles an editor paints
 * and scrolls to: the block caret, the current-line highlight, the selection bands, the scroll
 * target rectangle and the scroll delta. Each test lays out a text with Laid and then compares the
 * result with rectangles worked out by hand from the fake's fixed metrics. The selection-band
 * tests also check clipping by painted height: the clipped bands equal the unclipped ones filtered
 * by the clip, and the number of fragment queries does not grow with text outside the clip.
 */
#include "desktop/ui/CaretGeometry.h"

#include "FakeTextGeometry.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

using namespace Vellumory::Desktop::UI;

namespace {

// The fake's defaults: glyphs 7 wide, lines 14 high, padding 5, origin (10, 20), a space 8 wide,
// a font line 14 high, the view 300 wide.
FakeTextGeometry Laid(const QString& text, int wrapColumns = 0)
{
    FakeTextGeometry geometry;
    geometry.Text = text;
    geometry.WrapColumns = wrapColumns;
    // Any field changed after Layout, such as FrameHeight or LineHeight later on, is set on the
    // returned copy without laying it out again.
    geometry.Layout();
    return geometry;
}

// Passing -Everything and Everything as the clip's top and bottom makes every band count as
// painted.
constexpr qreal Everything = std::numeric_limits<qreal>::max();

struct CaretCase
{
    const char* Name;
    QString Text;
    TextRange Selection;
    // Chooses which end of Selection the caret stands at: its start, or one past its last
    // character.
    bool CaretAtEnd;
    QRectF Expected;
};

void PrintTo(const CaretCase& caretCase, std::ostream* out)
{
    *out << caretCase.Name;
}

class BlockCaretTest : public ::testing::TestWithParam<CaretCase>
{};

// For example, "OnCharacter" puts the caret at index 1, so x = 15 + 1 * 7 = 22, while
// "EndWithoutFinalBreak" stands after 'b', whose start at 22 plus the space 8 gives 30.
TEST_P(BlockCaretTest, StandsWhereTheRulesPutIt)
{
    const CaretCase& c = GetParam();
    const FakeTextGeometry geometry = Laid(c.Text);
    EXPECT_EQ(CaretGeometry::BlockCaret(geometry, c.Selection, c.CaretAtEnd), c.Expected);
}

// x: origin 10 + padding 5 + column * 7, plus the space width 8 when the caret stands after a
// character; y: origin 20 + line * 14.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockCaretTest,
    ::testing::Values(
        CaretCase{"EmptyText", "", {0, 0}, false, QRectF(15, 20, 8, 14)},
        CaretCase{"EmptyLastLineAfterFinalBreak", "ab\n", {3, 0}, false, QRectF(15, 34, 8, 14)},
        CaretCase{"EndWithoutFinalBreak", "ab", {2, 0}, false, QRectF(30, 20, 8, 14)},
        CaretCase{"BeforeBreakEndingNonEmptyLine", "ab\ncd", {2, 0}, false, QRectF(30, 20, 8, 14)},
        CaretCase{"OnEmptyLine", "a\n\nb", {2, 0}, false, QRectF(15, 34, 8, 14)},
        CaretCase{"OnBreakAtIndexZero", "\nab", {0, 0}, false, QRectF(15, 20, 8, 14)},
        CaretCase{"BeforeCarriageReturn", "ab\r\ncd", {2, 0}, false, QRectF(30, 20, 8, 14)},
        CaretCase{
            "BeforeLineFeedAfterCarriageReturn", "ab\r\ncd", {3, 0}, false, QRectF(36, 20, 8, 14)},
        CaretCase{"OnCharacter", "abcd", {1, 0}, false, QRectF(22, 20, 8, 14)},
        CaretCase{"SelectionGrownRight", "abcd", {1, 2}, true, QRectF(36, 20, 8, 14)},
        CaretCase{"SelectionGrownLeft", "abcd", {1, 2}, false, QRectF(22, 20, 8, 14)},
        CaretCase{"SelectionEndingAfterBreak", "ab\ncd", {1, 2}, true, QRectF(15, 34, 8, 14)},
        CaretCase{"SelectionEndingWithFinalBreak", "ab\n", {1, 2}, true, QRectF(15, 34, 8, 14)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BlockCaret, IsNotDrawnBeyondTheText)
{
    // Index 3 lies past "ab", and {1, 2} with the caret at its end also lands on index 3, so
    // neither draws a caret.
    EXPECT_EQ(CaretGeometry::BlockCaret(Laid("ab"), {3, 0}, false), std::nullopt);
    EXPECT_EQ(CaretGeometry::BlockCaret(Laid("ab"), {1, 2}, true), std::nullopt);
}

TEST(BlockCaret, WithoutFontIsEightByTwelve)
{
    FakeTextGeometry geometry = Laid("");
    geometry.Metrics.reset();
    // Without font metrics the width stays the space 8 but the height falls back to 12.
    EXPECT_EQ(CaretGeometry::BlockCaret(geometry, {0, 0}, false), QRectF(15, 20, 8, 12));
}

TEST(BlockCaret, StaysOneFontLineHighWhenLinesAreSpacedWider)
{
    FakeTextGeometry geometry;
    geometry.Text = "ab\ncd";
    geometry.LineHeight = 20;
    geometry.Layout();
    // The second line starts at 20 + 20 = 40, yet the caret keeps the font's 14, while the
    // highlight and the band below take the full line height 20.
    EXPECT_EQ(CaretGeometry::BlockCaret(geometry, {3, 0}, false), QRectF(15, 40, 8, 14));
    EXPECT_EQ(CaretGeometry::LineHighlight(geometry, {3, 0}, true), QRectF(0, 40, 300, 20));
    const std::vector<QRectF> bands =
        CaretGeometry::SelectionBands(geometry, {0, 5}, -Everything, Everything);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[1].height(), 20);
}

TEST(LineHighlight, SpansTheViewOnTheCaretLineOnlyWhenOnAndNothingSelected)
{
    const FakeTextGeometry text = Laid("ab\ncd\n");
    EXPECT_EQ(CaretGeometry::LineHighlight(text, {4, 0}, true), QRectF(0, 34, 300, 14));
    EXPECT_EQ(CaretGeometry::LineHighlight(text, {6, 0}, true), QRectF(0, 48, 300, 14));
    EXPECT_EQ(CaretGeometry::LineHighlight(Laid("ab"), {2, 0}, true), QRectF(0, 20, 300, 14));
    EXPECT_EQ(CaretGeometry::LineHighlight(text, {4, 0}, false), std::nullopt);
    EXPECT_EQ(CaretGeometry::LineHighlight(text, {4, 1}, true), std::nullopt);

    FakeTextGeometry empty = Laid("");
    EXPECT_EQ(CaretGeometry::LineHighlight(empty, {0, 0}, true), QRectF(0, 20, 300, 14));
    empty.Metrics.reset();
    // Without metrics the highlight's fallback height is 16, not the caret's 12.
    EXPECT_EQ(CaretGeometry::LineHighlight(empty, {0, 0}, true), QRectF(0, 20, 300, 16));
}

TEST(SelectionBands, RunOneBandPerVisualLine)
{
    // Within one line: from the first character to one space after the last one's start.
    EXPECT_EQ(CaretGeometry::SelectionBands(Laid("abcdef"), {1, 3}, -Everything, Everything),
              (std::vector<QRectF>{QRectF(22, 20, 22, 14)}));

    // Across a line break: the first band reaches the fragment's right edge, the last one shows
    // the selected line break as one space.
    EXPECT_EQ(CaretGeometry::SelectionBands(Laid("ab\ncd\nef"), {1, 5}, -Everything, Everything),
              (std::vector<QRectF>{QRectF(22, 20, 288, 14), QRectF(10, 34, 27, 14)}));

    // A wrapped line makes a band per visual line.
    EXPECT_EQ(CaretGeometry::SelectionBands(Laid("abcdefgh", 3), {1, 6}, -Everything, Everything),
              (std::vector<QRectF>{QRectF(22, 20, 288, 14), QRectF(10, 34, 300, 14),
                                   QRectF(10, 48, 13, 14)}));

    // A selection reaching beyond the text ends with it.
    EXPECT_EQ(CaretGeometry::SelectionBands(Laid("ab"), {1, 9}, -Everything, Everything),
              (std::vector<QRectF>{QRectF(22, 20, 8, 14)}));

    // A zero length, or a selection starting at the text's end, yields no bands.
    EXPECT_TRUE(CaretGeometry::SelectionBands(Laid("ab"), {1, 0}, -Everything, Everything).empty());
    EXPECT_TRUE(CaretGeometry::SelectionBands(Laid("ab"), {2, 1}, -Everything, Everything).empty());
}

QString Lines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        // Each line is "line N of the note" with its line feed, so 60 lines wrapped at 8 columns
        // make many visual lines.
        text += QStringLiteral("line %1 of the note\n").arg(i);
    }
    return text;
}

TEST(SelectionBands, ClippedAreExactlyTheBandsMeetingTheClip)
{
    const FakeTextGeometry geometry = Laid(Lines(60), 8);
    for (const TextRange selection : {TextRange{0, 2000}, TextRange{37, 400}, TextRange{5, 1}}) {
        const std::vector<QRectF> all =
            CaretGeometry::SelectionBands(geometry, selection, -Everything, Everything);
        for (const auto& [top, bottom] :
             {std::pair<qreal, qreal>{0, 100}, {41, 42}, {300, 500}, {700, 2000}, {20, 34}}) {
            std::vector<QRectF> meeting;
            std::copy_if(all.begin(), all.end(), std::back_inserter(meeting),
                         [top = top, bottom = bottom](const QRectF& band) {
                             return band.bottom() > top && band.top() < bottom;
                         });
            EXPECT_EQ(CaretGeometry::SelectionBands(geometry, selection, top, bottom), meeting)
                << selection.Location << "+" << selection.Length << " in " << top << ".." << bottom;
        }
    }
}

TEST(SelectionBands, WorkDoesNotGrowWithTheTextBeyondThePaintedLines)
{
    const auto queriesFor = [](int lines) {
        const FakeTextGeometry geometry = Laid(Lines(lines));
        CaretGeometry::SelectionBands(geometry, {0, geometry.Length()}, 300, 400);
        return geometry.FragmentQueries;
    };
    EXPECT_EQ(queriesFor(100), queriesFor(10000));
}

TEST(ScrollRect, CoversTheLineWithThreeLinesAboveAndBelowWithinTheFrame)
{
    const FakeTextGeometry many = Laid(Lines(40));
    const qsizetype lineTen = many.Text.indexOf(QStringLiteral("line 10"));
    EXPECT_EQ(CaretGeometry::ScrollRect(many, lineTen), QRectF(10, 118, 300, 98));

    // Near the top the rectangle starts at 0, near the bottom it ends at the frame.
    FakeTextGeometry two = Laid("ab\ncd");
    EXPECT_EQ(CaretGeometry::ScrollRect(two, 0), QRectF(10, 0, 300, 76));
    two.FrameHeight = 60;
    // An index beyond the text stands for its last character.
    EXPECT_EQ(CaretGeometry::ScrollRect(two, 99), QRectF(10, 0, 300, 60));
    EXPECT_EQ(CaretGeometry::ScrollRect(two, -5), CaretGeometry::ScrollRect(two, 0));

    // With no text, or a zero line height, there is no line to scroll to.
    EXPECT_EQ(CaretGeometry::ScrollRect(Laid(""), 0), std::nullopt);
    FakeTextGeometry flat = Laid("ab");
    flat.LineHeight = 0;
    EXPECT_EQ(CaretGeometry::ScrollRect(flat, 0), std::nullopt);
}

TEST(KeepVisibleIndex, IsTheLastSelectedCharacterWhenTheCaretIsAtTheEnd)
{
    EXPECT_EQ(CaretGeometry::KeepVisibleIndex({3, 0}, true), 3);
    // With the caret at the end the index is the last selected character, 3 + 4 - 1 = 6; without a
    // length it is the location itself.
    EXPECT_EQ(CaretGeometry::KeepVisibleIndex({3, 4}, true), 6);
    EXPECT_EQ(CaretGeometry::KeepVisibleIndex({3, 4}, false), 3);
}

TEST(ScrollDelta, MovesTheLeastDistance)
{
    struct Case
    {
        qreal Start, End, Expected;
    };
    // The visible span is [0, 100].
    for (const Case& c :
         {Case{10, 20, 0}, Case{150, 170, 70}, Case{-50, -20, -50}, Case{50, 300, 50},
          Case{-300, 50, -50}, Case{-10, 110, 0}, Case{0, 100, 0}, Case{-50, 50, -50}}) {
        // The delta moves the view [0, 100]: 150..170 gives 70 so the end just shows; -300..50
        // gives -50, putting its end at the view's bottom; -10..110 already fills the view, so 0.
        EXPECT_EQ(CaretGeometry::ScrollDelta(0, 100, c.Start, c.End), c.Expected)
            << c.Start << ".." << c.End;
    }
}

} // namespace
