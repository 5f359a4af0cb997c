// A notification server for whole-program tests of what a real one does not do: it answers every
// call with an error. It writes the name of each call it gets to standard output, one a line.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

class RefusingServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public Q_SLOTS:
    QStringList GetCapabilities() { return Refuse<QStringList>("GetCapabilities"); }
    uint Notify(const QString&, uint, const QString&, const QString&, const QString&,
                const QStringList&, const QVariantMap&, int)
    {
        return Refuse<uint>("Notify");
    }
    void CloseNotification(uint) { Refuse<int>("CloseNotification"); }

private:
    template <typename T> T Refuse(const char* call)
    {
        std::printf("%s\n", call);
        std::fflush(stdout);
        sendErrorReply(QDBusError::Failed, QStringLiteral("refused"));
        return T();
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RefusingServer server;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "FakeNotificationServer.moc"
