#include "desktop/ui/DocumentTextReader.h"

#include "desktop/ui/BlockCaretTextView.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <random>

using Vellumory::Desktop::UI::BlockCaretTextView;
using Vellumory::Desktop::UI::DocumentTextReader;

namespace {

struct ReadCase
{
    const char* Name;
    QString Text;
    qsizetype PieceLength;
    // The text read, when it is not Text itself.
    std::optional<QString> Read = std::nullopt;
};

void PrintTo(const ReadCase& readCase, std::ostream* out)
{
    *out << readCase.Name;
}

// One line of the given length without a break or a space, as a pasted key makes.
QString UnbrokenLine(qsizetype length)
{
    QString line(length, u'x');
    for (qsizetype i = 0; i < length; i += 7)
        line[i] = QChar(u'a' + char16_t(i % 26));
    return line;
}

class DocumentTextReaderTest : public ::testing::TestWithParam<ReadCase>
{};

// Read in pieces, the text is the note as the editor holds it, character for character: line
// feeds between the lines, no-break spaces, line separators and tabs inside a line as they stand.
TEST_P(DocumentTextReaderTest, ReadsTheTextExactly)
{
    QTextDocument document;
    document.setPlainText(GetParam().Text);
    DocumentTextReader reader(document, GetParam().PieceLength);
    int pieces = 1;
    std::optional<QString> text;
    while (!(text = reader()))
        ++pieces;
    EXPECT_EQ(*text, GetParam().Read.value_or(GetParam().Text));
    EXPECT_LE(pieces, document.blockCount());
    if (GetParam().PieceLength < text->size() / 2 && document.blockCount() > 2) {
        EXPECT_GT(pieces, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DocumentTextReaderTest,
    ::testing::Values(
        ReadCase{"Empty", QString(), 4}, ReadCase{"OneLine", QStringLiteral("abc"), 1},
        ReadCase{"EmptyLines", QStringLiteral("\n\n\n"), 1},
        ReadCase{"LineEndAtTheEnd", QStringLiteral("one\ntwo\n"), 2},
        // A paragraph separator breaks the line in the editor, as a line feed does.
        ReadCase{"SpecialCharacters", QStringLiteral("a\u00a0b\u2028c\n\U0001F600\n\u2029d\tend"),
                 3, QStringLiteral("a\u00a0b\u2028c\n\U0001F600\n\nd\tend")},
        ReadCase{"ManyLines", QStringLiteral("a line of the note\n").repeated(500), 64},
        ReadCase{"MegabyteLine", UnbrokenLine(1 << 20), DocumentTextReader::PieceLength},
        ReadCase{"MegabyteLineAmongShortOnes",
                 QStringLiteral("top\n") + UnbrokenLine(1 << 20) + QStringLiteral("\nbottom"),
                 DocumentTextReader::PieceLength}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.Name); });

// An edit made while the text is copied, given the position at which the copy so far ends.
struct EditCase
{
    const char* Name;
    std::function<void(BlockCaretTextView&, int copied)> Edit;
};

void PrintTo(const EditCase& editCase, std::ostream* out)
{
    *out << editCase.Name;
}

// A note of numbered lines, each with a no-break space and a character of two code units.
QString NoteOfLines(int lines)
{
    QString note;
    for (int line = 0; line < lines; ++line)
        note += QStringLiteral("line %1 of a note\u00a0\U0001F600\n").arg(line);
    return note;
}

// Replaces the text from position from to position to with text, as typing over a selection.
void Replace(BlockCaretTextView& view, int from, int to, const QString& text)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    if (text.isEmpty())
        QTest::keyClick(&view, Qt::Key_Delete);
    else
        cursor.insertText(text);
}

// Types keys at position, as the user does.
void TypeAt(BlockCaretTextView& view, int position, const QString& keys)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(position);
    view.setTextCursor(cursor);
    QTest::keyClicks(&view, keys);
}

class DocumentTextReaderEditTest : public ::testing::TestWithParam<EditCase>
{};

// The editor's edits that land while the note is copied, before, across and after the part
// copied already: the copy handed over is the text the editor holds once the last piece is read.
TEST_P(DocumentTextReaderEditTest, TheCopyEqualsTheTextTheEditorHoldsAtItsEnd)
{
    BlockCaretTextView view;
    view.setPlainText(NoteOfLines(200));
    // A piece of one character ends after each line: the copy covers whole lines.
    DocumentTextReader reader(*view.document(), 1);
    for (int piece = 0; piece < 100; ++piece)
        ASSERT_FALSE(reader());
    const int copied = view.document()->findBlockByNumber(100).position();
    GetParam().Edit(view, copied);
    std::optional<QString> text;
    while (!(text = reader())) {
    }
    EXPECT_EQ(*text, view.Text());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, DocumentTextReaderEditTest,
    ::testing::Values(
        EditCase{"KeyAtTheStart", [](auto& view, int) { TypeAt(view, 0, QStringLiteral("x")); }},
        EditCase{"KeysJustBeforeTheCopysEnd",
                 [](auto& view, int copied) { TypeAt(view, copied - 1, QStringLiteral("ab")); }},
        EditCase{"KeyAtTheCopysEnd",
                 [](auto& view, int copied) { TypeAt(view, copied, QStringLiteral("x")); }},
        EditCase{"KeyAfterTheCopy",
                 [](auto& view, int copied) { TypeAt(view, copied + 50, QStringLiteral("x")); }},
        EditCase{"ReturnAndBackspaceInside",
                 [](auto& view, int) {
                     TypeAt(view, 40, QString());
                     QTest::keyClick(&view, Qt::Key_Return);
                     QTest::keyClick(&view, Qt::Key_Return);
                     QTest::keyClick(&view, Qt::Key_Backspace);
                 }},
        EditCase{"LinesJoinedInside",
                 [](auto& view, int) {
                     const int lineStart = view.document()->findBlockByNumber(5).position();
                     TypeAt(view, lineStart, QString());
                     QTest::keyClick(&view, Qt::Key_Backspace);
                 }},
        EditCase{"LineBreakBeforeTheCopysEndRemoved",
                 [](auto& view, int copied) { Replace(view, copied - 1, copied, QString()); }},
        EditCase{"DeletionInside", [](auto& view, int) { Replace(view, 10, 300, QString()); }},
        EditCase{"DeletionAcrossTheCopysEnd",
                 [](auto& view, int copied) { Replace(view, copied - 5, copied + 5, QString()); }},
        EditCase{"LinesPastedInside",
                 [](auto& view, int) {
                     Replace(view, 60, 60, QStringLiteral("one\ntwo\u2029three\u2028four"));
                 }},
        EditCase{"LinesPastedOverTheCopysEnd",
                 [](auto& view, int copied) {
                     Replace(view, copied - 30, copied + 30, QStringLiteral("a\nb\n"));
                 }},
        EditCase{"AllReplaced",
                 [](auto& view, int) {
                     view.selectAll();
                     QTest::keyClicks(&view, QStringLiteral("z"));
                 }},
        EditCase{"UndoneAndRedone",
                 [](auto& view, int copied) {
                     TypeAt(view, 3, QStringLiteral("abc"));
                     Replace(view, copied - 10, copied + 10, QStringLiteral("\n"));
                     view.undo();
                     view.undo();
                     view.redo();
                 }},
        EditCase{"EmptiedThenTyped",
                 [](auto& view, int) {
                     view.clear();
                     QTest::keyClicks(&view, QStringLiteral("new"));
                 }}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.Name); });

// Edits at random places between the pieces of many copies, one copy after another: each copy
// equals the editor's text when it completes.
TEST(DocumentTextReaderEditTest, EveryCopyAmongRandomEditsEqualsTheTextAtItsEnd)
{
    BlockCaretTextView view;
    view.setPlainText(NoteOfLines(300));
    std::mt19937 random(35);
    const auto anywhere = [&] {
        return std::uniform_int_distribution<int>(0, view.document()->characterCount() - 1)(random);
    };
    const QString pieces[] = {QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("ab\ncd"),
                              QStringLiteral("\U0001F600"), QStringLiteral("\u2029")};
    int copies = 0;
    while (copies < 20) {
        DocumentTextReader reader(*view.document(), 40);
        std::optional<QString> text;
        while (!(text = reader())) {
            for (int edit = std::uniform_int_distribution<int>(0, 3)(random); edit > 0; --edit) {
                int from = anywhere();
                int to = anywhere();
                if (from > to)
                    std::swap(from, to);
                switch (std::uniform_int_distribution<int>(0, 3)(random)) {
                case 0:
                    TypeAt(view, from, QStringLiteral("k"));
                    break;
                case 1:
                    Replace(view, from, std::min(to, from + 50), QString());
                    break;
                case 2:
                    Replace(view, from, std::min(to, from + 50), pieces[to % std::size(pieces)]);
                    break;
                default:
                    view.undo();
                }
            }
        }
        ASSERT_EQ(*text, view.Text()) << "copy " << copies;
        ++copies;
    }
}

} // namespace
