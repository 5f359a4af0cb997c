#pragma once

// What the command line asks of the program. It takes two options of its own, --help and
// --version, which answer without a display and start nothing; Qt takes its own options
// (-platform, -display, -session …) out of the arguments when the application is made, and any
// argument left after that is one the program does not know.

#include <QString>
#include <QStringList>
#include <optional>

namespace Vellumory::Desktop {

class CommandLine
{
public:
    // What the program prints, and the status it ends with, instead of starting.
    struct Answer
    {
        int ExitStatus = 0;
        // For standard output and for standard error.
        QString Output;
        QString Error;

        friend bool operator==(const Answer&, const Answer&) = default;
    };

    // For the arguments after the program's name, before Qt has seen them: the usage when
    // --help or -h is among them, else the version when --version or -v is; none otherwise.
    static std::optional<Answer> AnswerBeforeStart(const QStringList& arguments);

    // For the arguments Qt left after taking its own: none when there are none, else the first
    // is named as unknown and the program ends with status 2.
    static std::optional<Answer> AnswerToLeftOver(const QStringList& arguments);
};

} // namespace Vellumory::Desktop
