#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <unistd.h>

namespace Vellumory::Platform {

namespace {

constexpr int kConnectTimeoutMs = 1000;
const QByteArray kReopen = "reopen\n";

QString SocketPath(const QString& key)
{
    // The per-user runtime folder, else the temporary folder; the socket's own access rights
    // keep other users out either way.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(folder))
        folder = QDir::tempPath();
    const QByteArray hash =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(folder).filePath(
        QStringLiteral("vellumory-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash)));
}

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), socketName_(SocketPath(key))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_.nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().contains(kReopen.trimmed()))
                    Q_EMIT ReopenRequested();
                client->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::HandOffToRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(socketName_);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        socket.write(kReopen);
        socket.waitForBytesWritten(kConnectTimeoutMs);
        socket.waitForDisconnected(kConnectTimeoutMs);
        return true;
    }
    // Nothing answered: whatever socket file is left belongs to an instance that has ended.
    QLocalServer::removeServer(socketName_);
    server_.listen(socketName_);
    return false;
}

} // namespace Vellumory::Platform
