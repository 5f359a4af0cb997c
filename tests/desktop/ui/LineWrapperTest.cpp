#include "desktop/ui/LineWrapper.h"

#include "platform/Points.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using Vellumory::Desktop::UI::LineWrapper;
using Vellumory::Platform::Points;

namespace {

struct WrapCase
{
    const char* Name;
    QString Text;
};

void PrintTo(const WrapCase& wrapCase, std::ostream* out)
{
    *out << wrapCase.Name;
}

// A line as laid out: where it starts, how many characters it holds, its width and its top.
struct Line
{
    int Start = 0;
    int Length = 0;
    qreal Width = 0;
    qreal Top = 0;
    bool operator==(const Line&) const = default;
};

void PrintTo(const Line& line, std::ostream* out)
{
    *out << "{" << line.Start << ", " << line.Length << ", " << line.Width << ", " << line.Top
         << "}";
}

// Text of the given length cycling through the characters of pattern.
QString Cycled(const QString& pattern, qsizetype length)
{
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        text += pattern.at(i % pattern.size());
    }
    return text;
}

// Text of the given length drawn from the characters of alphabet by a fixed sequence.
QString Scrambled(const QString& alphabet, qsizetype length)
{
    QString text;
    text.reserve(length);
    quint32 state = 12345;
    for (qsizetype i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        text += alphabet.at((state >> 16) % alphabet.size());
    }
    return text;
}

enum class Breaker
{
    Qt,
    LineWrapper
};

// The lines of the layout's text broken at width by Qt's own loop or by LineWrapper, with their
// height.
std::vector<Line> LaidOut(QTextLayout& layout, qreal width, Breaker breaker, qreal* height)
{
    layout.beginLayout();
    if (breaker == Breaker::LineWrapper) {
        *height = LineWrapper::LayOut(layout, layout.text(), width, 5);
    } else {
        *height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(5, *height));
            *height += line.height() + (line.leading() < 0 ? std::ceil(line.leading()) : 0);
        }
    }
    layout.endLayout();
    EXPECT_EQ(layout.textOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<Line> lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.push_back(
            Line{line.textStart(), line.textLength(), line.naturalTextWidth(), line.y()});
    }
    return lines;
}

// A layout of text in font that wraps at word boundaries or anywhere.
std::unique_ptr<QTextLayout> WrappingLayout(const QString& text, const QFont& font)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    return layout;
}

class LineWrapperTest : public ::testing::TestWithParam<WrapCase>
{
protected:
    // The lines of text in the system's font at 12 points broken at width by Qt's own loop or
    // by LineWrapper, with their height.
    static std::vector<Line> Lines(const QString& text, qreal width, Breaker breaker, qreal* height)
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSize(12);
        return LaidOut(*WrappingLayout(text, font), width, breaker, height);
    }
};

// Every text breaks into the lines Qt's word-boundary-or-anywhere wrapping gives it, at widths
// narrower than a character, of a few words and of a page.
TEST_P(LineWrapperTest, BreaksAsQtsWrapping)
{
    for (const qreal width : {6.0, 130.0, 600.0}) {
        SCOPED_TRACE(width);
        qreal qtHeight = 0;
        qreal height = 0;
        const std::vector<Line> qt = Lines(GetParam().Text, width, Breaker::Qt, &qtHeight);
        EXPECT_EQ(Lines(GetParam().Text, width, Breaker::LineWrapper, &height), qt);
        EXPECT_EQ(height, qtHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineWrapperTest,
    ::testing::Values(
        WrapCase{"Empty", QString()},
        WrapCase{
            "Prose",
            QStringLiteral("The quick brown fox jumps over the lazy dog, again. ").repeated(40)},
        WrapCase{"UnbrokenLetters", Cycled(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 3000)},
        WrapCase{"Hex", Scrambled(QStringLiteral("0123456789abcdef"), 3000)},
        WrapCase{"Base64",
                 Scrambled(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789+/="),
                           3000)},
        WrapCase{"UnderscoresAndEquals", Scrambled(QStringLiteral("aZ9_="), 2000)},
        WrapCase{"WordsAroundABlob", QStringLiteral("start here ") +
                                         Cycled(QStringLiteral("xyz"), 2000) +
                                         QStringLiteral(" and after it, more words ") +
                                         Cycled(QStringLiteral("Q7"), 500)},
        WrapCase{"BlobEndingInPunctuation",
                 Cycled(QStringLiteral("k3"), 1000) + QStringLiteral("-(") +
                     Cycled(QStringLiteral("k3"), 1000) + QStringLiteral("/.,;") +
                     Cycled(QStringLiteral("k3"), 400)},
        WrapCase{"TabsAndRunsOfSpaces", QStringLiteral("a\tb") + QString(300, u' ') +
                                            QStringLiteral("c\t\td ").repeated(20)},
        WrapCase{
            "Addresses",
            QStringLiteral("https://example.org/a-long-path/with-hyphens?x=1&y=2 ").repeated(20)},
        WrapCase{"AccentedLetters", Cycled(QStringLiteral("a\u00e9\u00df\u00f8"), 2000)},
        WrapCase{"CombiningMarks", Cycled(QStringLiteral("ae\u0301o\u0308"), 1500)},
        WrapCase{"Ideographs", Cycled(QStringLiteral("\u6f22\u5b57\u304b\u306a\u3002"), 1000)},
        WrapCase{"NoBreakSpaces", Cycled(QStringLiteral("ab\u00a0cd"), 1500)},
        WrapCase{"SoftHyphens", QStringLiteral("extra\u00adordinary\u00adthings").repeated(60)},
        WrapCase{"Emoji", Cycled(QStringLiteral("\U0001F600x\U0001F1E9\U0001F1EA"), 600)},
        WrapCase{"LineSeparators", QStringLiteral("ab\u2028cd").repeated(300)}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.Name); });

// Tokens of letters, digits, '_' and '=' from one character to several lines long, each ended
// by a space or another break, drawn by a fixed sequence.
QString LongTokens(int count)
{
    const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_=");
    const QString overhanging = QStringLiteral("wWRk_fjy");
    const QStringList ends = {QStringLiteral(" "),  QStringLiteral(" "),  QStringLiteral("  "),
                              QStringLiteral("-"),  QStringLiteral("/"),  QStringLiteral(", "),
                              QStringLiteral(". "), QStringLiteral("\t"), QStringLiteral("?")};
    quint32 state = 2024;
    const auto next = [&state](quint32 bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    QString text;
    for (int i = 0; i < count; ++i) {
        // A token of one letter repeated fills a line exactly at more widths than a mixed one,
        // the more so with letters whose glyphs reach beyond their advance in some fonts.
        const quint32 kind = next(4);
        const QChar repeated = kind == 0   ? alphabet.at(next(alphabet.size()))
                               : kind == 1 ? overhanging.at(next(overhanging.size()))
                                           : QChar();
        for (quint32 length = 1 + next(240); length > 0; --length) {
            text += repeated.isNull() ? alphabet.at(next(alphabet.size())) : repeated;
        }
        text += ends.at(next(ends.size()));
    }
    return text;
}

class LineWrapperSweepTest : public ::testing::TestWithParam<const char*>
{};

// Long tokens break as Qt's wrapping breaks them in a monospace, a sans and a serif font at every
// size from 9 to 20 points, at every seventh pixel of width from 300 to 1260, which brings the
// tokens' ends to every position on a line, and at the width of the first word, which fills its
// line exactly.
TEST_P(LineWrapperSweepTest, BreaksLongTokensAsQtsWrapping)
{
    const QString family = QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFontDatabase::families().contains(family)) << GetParam();
    const QString word = QStringLiteral("w").repeated(40);
    const QString text = word + QStringLiteral(" end of the first line ") + LongTokens(30);
    for (int size = 9; size <= 20; ++size) {
        const QFont font = Points::FontOfSize(QFont(family), size);
        std::vector<qreal> widths = {QFontMetricsF(font).horizontalAdvance(word)};
        for (qreal width = 300; width <= 1260; width += 7) {
            widths.push_back(width);
        }
        const auto layout = WrappingLayout(text, font);
        layout->setCacheEnabled(true);
        for (const qreal width : widths) {
            qreal qtHeight = 0;
            qreal height = 0;
            const std::vector<Line> qt = LaidOut(*layout, width, Breaker::Qt, &qtHeight);
            const std::vector<Line> lines = LaidOut(*layout, width, Breaker::LineWrapper, &height);
            ASSERT_EQ(lines, qt) << GetParam() << " at " << size << " points, " << width << " px";
            ASSERT_EQ(height, qtHeight)
                << GetParam() << " at " << size << " points, " << width << " px";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, LineWrapperSweepTest,
                         ::testing::Values("DejaVu Sans Mono", "DejaVu Sans", "DejaVu Serif"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

// Unicode's line breaking finds no break opportunity anywhere in a text made of the characters
// LineWrapper counts as never breaking, whichever follows which.
TEST(LineWrapperCharactersTest, NeverBreakingCharactersGiveNoBreakOpportunity)
{
    QString unbreakable;
    for (char16_t u = 0; u < 0x2000; ++u) {
        if (LineWrapper::NeverBreaksWithin(QChar(u))) {
            unbreakable += QChar(u);
        }
    }
    ASSERT_GE(unbreakable.size(), 62);
    QString text;
    for (const QChar first : unbreakable) {
        for (const QChar second : unbreakable) {
            text += first;
            text += second;
            text += second;
        }
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype i = 1; i < text.size(); ++i) {
        finder.setPosition(i);
        ASSERT_FALSE(finder.isAtBoundary()) << "between " << qPrintable(text.mid(i - 1, 2));
    }
}

} // namespace
