#pragma once

// What becomes of Qt's own messages: its debug, info and warning notices stay off the console;
// a critical message goes to standard error; a fatal one ends the program with a failure status.
// When the fatal one comes of a display that could not be reached, standard error holds one line
// that says so and names DISPLAY; any other goes there after the last few notices that led to it.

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

    // The message when the X display cannot be reached, for the value of DISPLAY (none when it
    // is not set).
    static QString NoDisplayMessage(const QByteArray& display);
};

} // namespace Vellumory::Platform
