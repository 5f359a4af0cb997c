/*
 * Decides from the program's arguments whether to print something and exit instead of starting.
 * AnswerBeforeStart looks for the help and version options before Qt sees the arguments.
 * AnswerToLeftOver reports the first argument still left after Qt has taken its own. Each answer
 * carries an exit status, text for standard output and text for standard error.
 */
#include "desktop/CommandLine.h"

namespace Vellumory::Desktop {

namespace {

// The status of a command line the program does not understand, as for other command-line tools.
constexpr int kUsageError = 2;

const QString kUsage = QStringLiteral(
    "Usage: vellumory [--help | --version]\n"
    "\n"
    "Vellumory keeps one plain-text note in one window, which a global shortcut (Ctrl+Alt+N\n"
    "unless changed in Preferences) shows and hides from anywhere. Started while it runs, it\n"
    "brings the running one forward.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n");

} // namespace

std::optional<CommandLine::Answer> CommandLine::AnswerBeforeStart(const QStringList& arguments)
{
    // Help is checked before version, so "vellumory -v --help" prints the usage. contains matches
    // whole arguments only, so an argument like "--help=x" counts as neither option.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h")))
        return Answer{0, kUsage, {}};
    if (arguments.contains(QStringLiteral("--version")) || arguments.contains(QStringLiteral("-v")))
        return Answer{0, QStringLiteral("Vellumory " VELLUMORY_VERSION "\n"), {}};
    return std::nullopt;
}

std::optional<CommandLine::Answer> CommandLine::AnswerToLeftOver(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    const QString& first = arguments.first();
    // Only the first leftover argument is reported. For "vellumory --foo bar" the error reads
    // "vellumory: unknown option '--foo'". For "vellumory bar" it reads "unexpected argument
    // 'bar'". A lone "-" counts as an option.
    const QString what = first.startsWith(u'-') ? QStringLiteral("unknown option")
                                                : QStringLiteral("unexpected argument");
    return Answer{kUsageError,
                  {},
                  QStringLiteral("vellumory: %1 '%2'\nTry 'vellumory --help'.\n").arg(what, first)};
}

} // namespace Vellumory::Desktop
