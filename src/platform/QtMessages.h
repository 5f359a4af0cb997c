#pragma once

// What becomes of Qt's own messages: its debug, info and warning notices stay off the console;
// a critical message goes to standard error; a fatal one (no display to connect to, no
// platform plugin) goes there too, after the last few notices that led to it, and ends the
// program with a failure status.

#include <QString>
#include <QtGlobal>

namespace Vellumory::Platform {

class QtMessages
{
public:
    // Installs the handler for the whole process.
    static void Install();

    // Whether a message of that type is written to standard error when it comes.
    static bool Reported(QtMsgType type);

    // The line written for a message: the program's name, then the message.
    static QString Line(const QString& message);
};

} // namespace Vellumory::Platform
