/*
 * Tests the two stages of command-line handling. AnswerBeforeStart looks at the raw arguments and
 * answers only a help or version request. AnswerToLeftOver refuses whatever remains after Qt has
 * taken its own options. Each case splits a space-separated string into a list and compares the
 * optional Answer's exit status, output and error text.
 */
#include "desktop/CommandLine.h"

#include <gtest/gtest.h>

using Vellumory::Desktop::CommandLine;

namespace {

// The expected version answer joins the program name, the build's version string and a newline at
// compile time.
const QString kVersion = QStringLiteral("Vellumory " VELLUMORY_VERSION "\n");

// SkipEmptyParts turns the empty case into an empty list rather than a list holding one empty
// argument.
QStringList Split(const char* arguments)
{
    return QString::fromUtf8(arguments).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// Before Qt sees the arguments only the program's own two options are answered, wherever they
// stand; anything else may be one of Qt's and waits.
TEST(CommandLine, HelpAndVersionAreAnsweredBeforeStart)
{
    enum class Asked
    {
        Nothing,
        Help,
        Version
    };
    // Options match only exactly: the near-misses in case, dash count or suffix on the last row
    // all give no answer. With both present, as in '--version --help', help is the answer.
    const std::pair<const char*, Asked> cases[] = {
        {"", Asked::Nothing},
        {"--help", Asked::Help},
        {"-h", Asked::Help},
        {"--version", Asked::Version},
        {"-v", Asked::Version},
        {"-platform xcb --version", Asked::Version},
        {"--bogus --help", Asked::Help},
        {"--version --help", Asked::Help},
        {"-platform xcb", Asked::Nothing},
        {"-session 1a2b", Asked::Nothing},
        {"--Version -V -help --versions --help=1", Asked::Nothing},
    };
    for (const auto& [arguments, asked] : cases) {
        SCOPED_TRACE(arguments);
        const std::optional<CommandLine::Answer> answer =
            CommandLine::AnswerBeforeStart(Split(arguments));
        // A Nothing case expects no answer at all, not an answer with empty output.
        if (asked == Asked::Nothing) {
            EXPECT_EQ(answer, std::nullopt);
            continue;
        }
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->ExitStatus, 0);
        EXPECT_EQ(answer->Error, QString());
        // The version text is compared whole, while help is checked only by its usage line.
        if (asked == Asked::Version)
            EXPECT_EQ(answer->Output, kVersion);
        else
            EXPECT_TRUE(answer->Output.startsWith(QStringLiteral("Usage: vellumory [--help | "
                                                                 "--version]\n")))
                << answer->Output.toStdString();
    }
}

// What Qt leaves of the arguments is unknown to the program: it names the first and ends with
// status 2.
TEST(CommandLine, ArgumentsLeftAfterQtAreRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        {"--bogus", "vellumory: unknown option '--bogus'\nTry 'vellumory --help'.\n"},
        {"-x note.txt", "vellumory: unknown option '-x'\nTry 'vellumory --help'.\n"},
        {"note.txt", "vellumory: unexpected argument 'note.txt'\nTry 'vellumory --help'.\n"},
    };
    for (const auto& [arguments, error] : cases) {
        const std::optional<CommandLine::Answer> answer =
            CommandLine::AnswerToLeftOver(Split(arguments));
        ASSERT_TRUE(answer) << arguments;
        // A refusal leaves Output empty, puts the message in Error and ends with status 2; '-x
        // note.txt' shows that only the first argument is named.
        EXPECT_EQ(*answer, (CommandLine::Answer{2, QString(), QString::fromUtf8(error)}));
    }
    // An empty remainder needs no answer.
    EXPECT_EQ(CommandLine::AnswerToLeftOver({}), std::nullopt);
}
