#include "LocalConnectProxy.h"

#include <gtest/gtest.h>

namespace Vellumory::Testing {

LocalConnectProxy::LocalConnectProxy(quint16 port)
    : port_(port), server_(std::make_unique<QTcpServer>())
{
    // Port 0 lets the system choose a free port; Proxy reads the chosen port back.
    EXPECT_TRUE(server_->listen(QHostAddress::LocalHost, 0));
    QObject::connect(server_.get(), &QTcpServer::newConnection, [this] {
        while (server_->hasPendingConnections())
            Serve(server_->nextPendingConnection());
    });
}

QNetworkProxy LocalConnectProxy::Proxy() const
{
    return {QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server_->serverPort()};
}

// Reads the CONNECT request, connects to the port and then passes bytes both ways until either
// side hangs up.
void LocalConnectProxy::Serve(QTcpSocket* client)
{
    // Parenting target to client means the deleteLater on client's disconnect frees target as
    // well.
    auto* target = new QTcpSocket(client);
    auto request = std::make_shared<QByteArray>();
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    QObject::connect(target, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    QObject::connect(target, &QTcpSocket::connected, client,
                     [client] { client->write("HTTP/1.1 200 Connection established\r\n\r\n"); });
    QObject::connect(target, &QTcpSocket::readyRead, client,
                     [client, target] { client->write(target->readAll()); });
    QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, target, request] {
        // Once a connection to the target has begun, client bytes are relayed instead of being
        // read as a request.
        if (target->state() != QAbstractSocket::UnconnectedState) {
            target->write(client->readAll());
            return;
        }
        *request += client->readAll();
        if (!request->contains("\r\n\r\n"))
            return;
        // The first line reads like "CONNECT host:443 HTTP/1.1", so word 1 is the host and port
        // that Targets records. Whatever host it names, the tunnel goes to port_ on 127.0.0.1.
        const QByteArrayList words = request->left(request->indexOf("\r\n")).split(' ');
        if (words.value(0) != "CONNECT")
            return client->disconnectFromHost();
        Targets.append(words.value(1));
        target->connectToHost(QHostAddress::LocalHost, port_);
    });
}

} // namespace Vellumory::Testing
