#include "platform/HttpsGet.h"

#include "platform/HttpResponseReader.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <optional>

namespace Vellumory::Platform {

namespace {

// The most bytes taken from the connection at once, and buffered by the socket before they are.
constexpr qint64 ReadSize = qint64{16} * 1024;

bool IsHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The first proxy a TLS socket can go through of those the application's settings give for url.
QNetworkProxy ProxyFor(const QUrl& url)
{
    for (const QNetworkProxy& proxy :
         QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url))) {
        const QNetworkProxy::ProxyType type = proxy.type();
        if (type == QNetworkProxy::NoProxy || type == QNetworkProxy::HttpProxy ||
            type == QNetworkProxy::Socks5Proxy)
            return proxy;
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

// The request: the method and target, and only the header lines HTTP needs.
QByteArray Request(const QUrl& url)
{
    QByteArray target =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    const QByteArray host =
        url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1();
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
}

// Why a connection that failed with error gave no response.
HttpsGet::Failure FailureOf(QAbstractSocket::SocketError error, const QSslSocket& socket)
{
    if (error != QAbstractSocket::SslHandshakeFailedError)
        return HttpsGet::Failure::Unreachable;
    return socket.sslHandshakeErrors().isEmpty() ? HttpsGet::Failure::BadAnswer
                                                 : HttpsGet::Failure::Untrusted;
}

// Sends the request for url on a connection of its own and reads the response into reader
// until the response is complete or has failed, the connection fails, or something else quits
// loop (the time-out, cancellation). Yields why the connection failed, if it did.
std::optional<HttpsGet::Failure> Exchange(const QUrl& url, const QSslConfiguration& tls,
                                          HttpResponseReader& reader, QEventLoop& loop)
{
    bool ended = false;
    std::optional<HttpsGet::Failure> failure;
    QSslSocket socket;
    socket.setSslConfiguration(tls);
    socket.setProxy(ProxyFor(url));
    socket.setReadBufferSize(ReadSize);
    const auto end = [&] {
        ended = true;
        loop.quit();
    };
    const auto read = [&] {
        while (reader.Progress() == HttpResponseReader::State::Reading &&
               socket.bytesAvailable() > 0)
            reader.Read(socket.read(ReadSize));
        if (reader.Progress() != HttpResponseReader::State::Reading)
            end();
    };
    // The server hanging up ends a body that runs to the end of the connection; once the
    // connection has failed, nothing that follows makes the response whole.
    const auto hungUp = [&] {
        if (ended)
            return;
        read();
        reader.End();
        end();
    };
    QObject::connect(&socket, &QSslSocket::encrypted, &loop, [&] { socket.write(Request(url)); });
    QObject::connect(&socket, &QIODevice::readyRead, &loop, read);
    QObject::connect(&socket, &QAbstractSocket::disconnected, &loop, hungUp);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         if (ended)
                             return;
                         if (error == QAbstractSocket::RemoteHostClosedError) {
                             hungUp();
                         } else {
                             failure = FailureOf(error, socket);
                             end();
                         }
                     });
    socket.connectToHostEncrypted(url.host(), quint16(url.port(443)));
    if (!ended)
        loop.exec();
    QObject::disconnect(&socket, nullptr, nullptr, nullptr);
    socket.abort();
    return failure;
}

} // namespace

HttpsGet::HttpsGet(QList<QSslCertificate> trustedCertificates, qsizetype maxBodySize,
                   std::chrono::milliseconds timeout)
    : trustedCertificates_(std::move(trustedCertificates)), maxBodySize_(maxBodySize),
      timeout_(timeout)
{}

HttpsGet::Result HttpsGet::Fetch(const QUrl& url, const std::stop_token& token) const
{
    // Any certificate set here switches off Qt's loading of the system's roots as a handshake
    // needs them, so the system's roots are set along with the ones trusted besides them.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + trustedCertificates_);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeout_);
    // Cancellation (at quit) ends the wait from this thread's own loop.
    const std::stop_callback cancel(token, [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QUrl current = url;
    for (int redirects = 0; IsHttps(current); ++redirects) {
        HttpResponseReader reader(maxBodySize_);
        const std::optional<Failure> failure = Exchange(current, tls, reader, loop);
        if (token.stop_requested())
            return Failure::Cancelled;
        if (!deadline.isActive())
            return Failure::TimedOut;
        if (reader.Progress() != HttpResponseReader::State::Complete)
            return failure.value_or(Failure::BadAnswer);
        const QByteArray location = reader.Header("location");
        if (!IsRedirect(reader.StatusCode()) || location.isEmpty())
            return reader.Body();
        if (redirects == MaxRedirects)
            return Failure::BadAnswer;
        current = current.resolved(QUrl::fromEncoded(location));
    }
    return Failure::BadAnswer;
}

} // namespace Vellumory::Platform
