#include "platform/QtMessages.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace Vellumory::Platform {

namespace {

// Notices kept to explain a fatal message: Qt tells why it cannot start (such as the display
// it could not reach) as a warning before its fatal message.
constexpr std::size_t kKeptNotices = 4;

std::mutex g_mutex;
std::deque<QString> g_notices;
// Qt could not reach the X display: it says so as a warning before its fatal message, which then
// suggests reinstalling the program.
bool g_noDisplay = false;

bool SaysNoDisplay(const QMessageLogContext& context, const QString& message)
{
    return qstrcmp(context.category, "qt.qpa.xcb") == 0 &&
           message.startsWith(QLatin1String("could not connect to display"));
}

void Write(const QString& message)
{
    std::fputs(qPrintable(QtMessages::Line(message) + u'\n'), stderr);
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::lock_guard lock(g_mutex);
    if (!QtMessages::Reported(type)) {
        g_noDisplay = g_noDisplay || SaysNoDisplay(context, message);
        g_notices.push_back(message);
        if (g_notices.size() > kKeptNotices)
            g_notices.pop_front();
        return;
    }
    if (type == QtFatalMsg && g_noDisplay) {
        Write(QtMessages::NoDisplayMessage(qEnvironmentVariableIsSet("DISPLAY") ? qgetenv("DISPLAY")
                                                                                : QByteArray()));
    } else {
        if (type == QtFatalMsg) {
            for (const QString& notice : g_notices)
                Write(notice);
        }
        Write(message);
    }
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
}

} // namespace

void QtMessages::Install()
{
    qInstallMessageHandler(Handle);
}

bool QtMessages::Reported(QtMsgType type)
{
    return type == QtCriticalMsg || type == QtFatalMsg;
}

QString QtMessages::Line(const QString& message)
{
    return QStringLiteral("vellumory: ") + message;
}

QString QtMessages::NoDisplayMessage(const QByteArray& display)
{
    if (display.isEmpty())
        return QStringLiteral("cannot start: DISPLAY is not set, so there is no X display to "
                              "show the window on (run it in a desktop session)");
    return QStringLiteral("cannot start: the X display that DISPLAY names (%1) cannot be reached")
        .arg(QString::fromLocal8Bit(display));
}

} // namespace Vellumory::Platform
