/*
 * Serves HTTPS on loopback for tests, using a self-signed certificate that the constructor has
 * openssl write into a temporary directory. Each accepted connection goes to Serve, which collects
 * a request header, records it in the public counters, and answers from Answers when the path is
 * listed there or else as Behaviour says. Stream feeds the endless modes by refilling the write
 * buffer whenever encrypted bytes leave. Tests set the public fields and read them back between
 * event-loop turns.
 */
#include "LocalHttpsServer.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <gtest/gtest.h>
#include <utility>

namespace Vellumory::Testing {

namespace {

// Returns an empty array when the file can't be opened; the EXPECT marks the test as failed but
// lets it go on.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return file.readAll();
}

} // namespace

LocalHttpsServer::LocalHttpsServer() : server_(std::make_unique<QSslServer>())
{
    const QString key = dir_.filePath(QStringLiteral("key.pem"));
    const QString cert = dir_.filePath(QStringLiteral("cert.pem"));
    const int status = QProcess::execute(
        QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
         "subjectAltName=IP:127.0.0.1,DNS:" + QString::fromLatin1(Name), "-keyout", key, "-out",
         cert});
    EXPECT_EQ(status, 0) << "openssl could not make a certificate";
    certificate_ = QSslCertificate::fromData(ReadFile(cert));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(certificate_);
    tls.setPrivateKey(QSslKey(ReadFile(key), QSsl::Ec));
    // VerifyNone keeps the server from asking clients for a certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_->setSslConfiguration(tls);
    EXPECT_TRUE(server_->listen(QHostAddress::LocalHost, 0));
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, [this] {
        while (server_->hasPendingConnections())
            Serve(static_cast<QSslSocket*>(server_->nextPendingConnection()));
    });
}

QUrl LocalHttpsServer::Url() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(server_->serverPort()));
}

QList<QSslCertificate> LocalHttpsServer::Certificate() const
{
    return certificate_;
}

void LocalHttpsServer::Serve(QSslSocket* socket)
{
    QObject::connect(socket, &QSslSocket::disconnected, socket, [this, socket] {
        // Closed counts client hang-ups, so a test can see that a client dropped the connection.
        ++Closed;
        socket->deleteLater();
    });
    // The buffer is shared across readyRead calls because a header can arrive in several pieces.
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
        *request += socket->readAll();
        // Only the header is awaited; any body after the blank line is left unread.
        if (!request->contains("\r\n\r\n"))
            return;
        // Taking the header out empties the buffer, so a second request on the same socket starts
        // fresh.
        LastRequest = std::exchange(*request, {});
        // The path is the second word of the request line: "GET /latest HTTP/1.1" gives "/latest".
        const QByteArray path = LastRequest.left(LastRequest.indexOf("\r\n")).split(' ').value(1);
        ++Requests;
        Paths.append(path);
        if (Answers.contains(path)) {
            const QByteArray authority = Url().authority().toLatin1();
            socket->write(QByteArray(Answers.value(path)).replace("{server}", authority));
            socket->disconnectFromHost();
            return;
        }
        switch (Behaviour) {
        case Mode::Respond:
            // The reason phrase is "Status" whatever the code; Content-Length is Body's size.
            socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(Status) +
                          " Status\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
            socket->disconnectFromHost();
            break;
        case Mode::Silent:
            break;
        case Mode::Endless:
            // The JSON opens a string that never closes, and with no Content-Length the body only
            // ends when the connection does.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Connection: close\r\n\r\n{\"version\": \"99.0\", \"padding\": \"");
            Stream(socket, QByteArray(qsizetype{16} * 1024, 'x'));
            break;
        case Mode::EndlessHeaders:
            socket->write("HTTP/1.1 200 OK\r\n");
            // One header line of 16 KiB of padding is sent over and over, so the blank line ending
            // the header never comes.
            Stream(socket, QByteArray(qsizetype{16} * 1024, 'x').prepend("X-Padding: ") + "\r\n");
            break;
        }
    });
}

// Writes piece again and again, as fast as the client reads, until it hangs up.
void LocalHttpsServer::Stream(QSslSocket* socket, const QByteArray& piece)
{
    // Writes one more piece only while the socket is still connected and less than 64 KiB waits to
    // be sent, so each encryptedBytesWritten signal lets the output follow the client's reading
    // pace.
    const auto more = [this, socket, piece] {
        if (socket->state() == QAbstractSocket::ConnectedState &&
            socket->bytesToWrite() < qint64{64} * 1024)
            Sent += socket->write(piece);
    };
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
    // The first call starts the flow; after it, written bytes trigger the refills.
    more();
}

} // namespace Vellumory::Testing
