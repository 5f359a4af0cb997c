#include "desktop/ui/DocumentTextReader.h"

#include <QTextDocument>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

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
    QString text;
    int pieces = 1;
    while (!reader(text))
        ++pieces;
    EXPECT_EQ(text, GetParam().Read.value_or(GetParam().Text));
    EXPECT_LE(pieces, document.blockCount());
    if (GetParam().PieceLength < text.size() / 2 && document.blockCount() > 2) {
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

} // namespace
