#pragma once

// Fetches one resource over HTTPS with a plain GET and yields the body of the response. Qt's own
// HTTP stack keeps the header lines of a response without a bound and offers no hook to stop
// it, so this small client over QSslSocket reads the response with HttpResponseReader, which
// bounds the header lines as well as the body.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>
#include <chrono>
#include <stop_token>
#include <variant>

namespace Vellumory::Platform {

class HttpsGet
{
public:
    // Redirects followed before the fetch gives up; each must lead to an https URL.
    static constexpr int MaxRedirects = 5;

    // Trusts trustedCertificates beside the system's own, takes no body larger than maxBodySize,
    // and gives up once the whole fetch, redirects included, has taken timeout.
    HttpsGet(QList<QSslCertificate> trustedCertificates, qsizetype maxBodySize,
             std::chrono::milliseconds timeout);

    // Why no whole response arrived.
    enum class Failure
    {
        // No connection: the host is unknown, refuses it or cannot be reached.
        Unreachable,
        // The server's certificate is not trusted for its name.
        Untrusted,
        // The whole fetch took longer than the time-out.
        TimedOut,
        // An answer that is not HTTP, one cut short or beyond a bound, too many redirects or one
        // that leaves https.
        BadAnswer,
        // The token asked the fetch to stop.
        Cancelled,
    };
    // The body of the final response whatever its status, or why there is none.
    using Result = std::variant<QByteArray, Failure>;

    // Runs the fetch on the calling thread's own event loop, through the proxy that the
    // application's proxy settings give for the URL.
    Result Fetch(const QUrl& url, const std::stop_token& token) const;

private:
    QList<QSslCertificate> trustedCertificates_;
    qsizetype maxBodySize_;
    std::chrono::milliseconds timeout_;
};

} // namespace Vellumory::Platform
