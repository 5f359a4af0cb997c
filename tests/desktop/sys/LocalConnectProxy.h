#pragma once

// An HTTP proxy on 127.0.0.1 that only tunnels (CONNECT), for tests of clients that go through
// the application's proxy. Qt sends nothing for a loopback address through a proxy, so every
// tunnel leads to one port on 127.0.0.1 whatever host it names. Like LocalHttpsServer it serves
// on the thread that made it.

#include <QByteArrayList>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace Vellumory::Testing {

class LocalConnectProxy
{
public:
    explicit LocalConnectProxy(quint16 port);

    // This proxy, as a client names it.
    QNetworkProxy Proxy() const;

    // The host and port of every tunnel asked for.
    QByteArrayList Targets;

private:
    void Serve(QTcpSocket* client);

    quint16 port_;
    std::unique_ptr<QTcpServer> server_;
};

} // namespace Vellumory::Testing
