#pragma once

// A session bus of the test's own: a dbus-daemon that the test starts and stops, so no service
// of the machine is ever asked. Connections made through Connect are closed at the end.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace Vellumory::Testing {

class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // False when the daemon did not start.
    bool Running() const { return !address_.isEmpty(); }

    // A connection to the bus under name; the same name gives the same connection.
    QDBusConnection Connect(const QString& name);

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

} // namespace Vellumory::Testing
