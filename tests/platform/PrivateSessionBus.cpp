/*
 * Runs a dbus-daemon child for the lifetime of the object and hands out named connections to it.
 * The destructor disconnects every name it handed out before it stops the daemon.
 */
#include "PrivateSessionBus.h"

namespace Vellumory::Testing {

PrivateSessionBus::PrivateSessionBus()
{
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    // The daemon prints its address on stdout. If no line arrives within ten seconds, address_
    // stays empty and Running reports false.
    if (daemon_.waitForReadyRead(10000))
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& name : names_)
        QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    daemon_.waitForFinished();
}

QDBusConnection PrivateSessionBus::Connect(const QString& name)
{
    // The name is recorded once, so the destructor disconnects it once.
    if (!names_.contains(name))
        names_ << name;
    return QDBusConnection::connectToBus(address_, name);
}

} // namespace Vellumory::Testing
