#pragma once

// An HTTPS server on 127.0.0.1 for tests of the update check, with a self-signed certificate
// made by openssl for 127.0.0.1 and for Name. It serves on the thread that made it, so the test's
// thread must run its event loop (QTest::qWaitFor) while a check waits for an answer.

#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace Vellumory::Testing {

class LocalHttpsServer
{
public:
    enum class Mode
    {
        // Answers every request with Status and Body.
        Respond,
        // Takes the request and never answers.
        Silent,
        // Answers 200 with a body that never ends.
        Endless,
        // Answers 200 with header lines that never end.
        EndlessHeaders,
    };

    // A host name the certificate holds, which no resolver knows; a proxy can lead to it.
    static constexpr char Name[] = "update.vellumory.test";

    LocalHttpsServer();

    QUrl Url() const;
    // The certificate a client must trust to talk to this server.
    QList<QSslCertificate> Certificate() const;

    Mode Behaviour = Mode::Respond;
    int Status = 200;
    QByteArray Body;
    // Answers for some paths, written as they are before the server hangs up; "{server}" in one
    // stands for this server's host and port. Other paths get the answer of Behaviour.
    QHash<QByteArray, QByteArray> Answers;
    // Requests read so far, their paths and the last one whole, and connections that the client
    // has closed.
    int Requests = 0;
    QByteArrayList Paths;
    QByteArray LastRequest;
    int Closed = 0;
    // Bytes of the answers written so far.
    qint64 Sent = 0;

private:
    void Serve(QSslSocket* socket);
    void Stream(QSslSocket* socket, const QByteArray& piece);

    QTemporaryDir dir_;
    QList<QSslCertificate> certificate_;
    std::unique_ptr<QSslServer> server_;
};

} // namespace Vellumory::Testing
