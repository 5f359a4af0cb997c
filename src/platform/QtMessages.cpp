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

void Write(const QString& message)
{
    std::fputs(qPrintable(QtMessages::Line(message) + u'\n'), stderr);
}

void Handle(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const std::lock_guard lock(g_mutex);
    if (!QtMessages::Reported(type)) {
        g_notices.push_back(message);
        if (g_notices.size() > kKeptNotices)
            g_notices.pop_front();
        return;
    }
    if (type == QtFatalMsg) {
        for (const QString& notice : g_notices)
            Write(notice);
    }
    Write(message);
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

} // namespace Vellumory::Platform
