/*
 * Checks the update manifest over HTTPS and reports newer releases. Start runs BackgroundLoop as a
 * task unless reminders are off or a postponement lies ahead, and CheckNow runs one manual check.
 * Both reach CheckAsync, which compares GetCurrentVersion with the result of
 * FetchVersionInfoAsync. On a newer release it calls a snapshot of the NewVersionAvailable
 * handlers, and it shows alerts only for manual checks. Endpoint picks the product website or, for
 * tests, a loopback HTTPS server with extra certificates.
 */
#include "desktop/sys/UpdateService.h"

#include "desktop/sys/Alert.h"
#include "desktop/sys/ProductWebsite.h"
#include "desktop/sys/Settings.h"
#include "desktop/sys/UpdateManifest.h"
#include "desktop/sys/UpdatePostponement.h"

#include <QHostAddress>
#include <condition_variable>

namespace Vellumory::Desktop::Sys {

namespace {

// An alert with the two texts, shown on the main thread.
void Tell(const QString& message, const QString& informative,
          Platform::ModalAlert::Style style = Platform::ModalAlert::Informational)
{
    Alert alert;
    alert.MessageText = message;
    alert.InformativeText = informative;
    alert.AlertStyle = style;
    alert.Run();
}

// Why a check by hand could not be done, in a few words for its alert.
QString FailureReason(Platform::HttpsGet::Failure failure)
{
    using Failure = Platform::HttpsGet::Failure;
    // Cancelled, and any value outside the listed cases, falls through to the generic "stopped"
    // reason.
    switch (failure) {
    case Failure::Unreachable:
        return QStringLiteral("The update server could not be reached");
    case Failure::Untrusted:
        return QStringLiteral("The update server's certificate is not trusted");
    case Failure::TimedOut:
        return QStringLiteral("The update server did not answer in time");
    case Failure::BadAnswer:
        return QStringLiteral("The update server's answer could not be read");
    case Failure::Cancelled:
        break;
    }
    return QStringLiteral("The check was stopped");
}

bool IsLoopbackHttps(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host();
    // A host that is not an IP address gives a null QHostAddress, which is not loopback, so only
    // "localhost" or a loopback address passes.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

UpdateService::Endpoint UpdateService::Endpoint::ProductWebsite()
{
    return {QUrl(QString::fromLatin1(Sys::ProductWebsite)), {}};
}

UpdateService::Endpoint UpdateService::Endpoint::FromEnvironment()
{
    const QUrl url(qEnvironmentVariable("VELLUMORY_TEST_UPDATE_SERVER"));
    // Any other URL, an unset variable included, falls back to the product website, so the
    // override never points checks at a remote host.
    if (!IsLoopbackHttps(url))
        return ProductWebsite();
    const QString ca = qEnvironmentVariable("VELLUMORY_TEST_UPDATE_CA");
    // An empty path gives no extra certificates; otherwise the certificates read from that path go
    // to the fetch.
    return {url, ca.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromPath(ca)};
}

void UpdateService::Callback::Add(std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(handler));
}

std::function<void()> UpdateService::Callback::Value() const
{
    std::lock_guard lock(mutex_);
    // Copies the handlers under the lock, so the returned function never runs handlers added after
    // this call.
    return [handlers = handlers_] {
        for (const std::function<void()>& handler : handlers)
            handler();
    };
}

UpdateService::UpdateService(Endpoint endpoint) : endpoint_(std::move(endpoint)) {}

QUrl UpdateService::ManifestUrl() const
{
    QUrl url = endpoint_.Website;
    // Only the path is replaced; scheme, host and port come from the endpoint.
    url.setPath(QString::fromLatin1(ManifestPath));
    return url;
}

void UpdateService::Start()
{
    if (Settings::NoUpdateReminders())
        return;
    // An unreadable or past postponement lets the loop start; a future one skips background checks
    // until Start is called again.
    if (const std::optional<QString> text = Settings::NextTimeToCheckUpdates()) {
        const std::optional<QDateTime> next = UpdatePostponement::Parse(*text, QLocale());
        if (next && *next > QDateTime::currentDateTime())
            return;
    }
    tasks_.Start([this](const std::stop_token& token) { BackgroundLoop(token); });
}

void UpdateService::CheckNow()
{
    // The handler snapshot is taken when CheckNow is called, not when the task runs.
    tasks_.Start([this, callback = NewVersionAvailable.Value()](const std::stop_token& token) {
        CheckAsync(callback, true, token);
    });
}

void UpdateService::BackgroundLoop(const std::stop_token& token)
{
    std::mutex mutex;
    std::condition_variable_any never;
    while (!token.stop_requested()) {
        // Taking a fresh snapshot each round picks up handlers added since the last check.
        CheckAsync(NewVersionAvailable.Value(), false, token);
        std::unique_lock lock(mutex);
        // The predicate is never true, so the wait ends only after CheckInterval or when a stop is
        // requested through the token.
        never.wait_for(lock, token, CheckInterval, [] { return false; });
    }
}

void UpdateService::CheckAsync(const std::function<void()>& newVersionAvailable, bool manual,
                               const std::stop_token& token) const
{
    try {
        const std::optional<VersionNumber> current = GetCurrentVersion();
        const FetchResult remote = FetchVersionInfoAsync(token);
        // A stop during the fetch ends the check with no alert and no callback.
        if (token.stop_requested())
            return;
        if (const auto* failure = std::get_if<Platform::HttpsGet::Failure>(&remote)) {
            if (manual)
                Tell(QStringLiteral("Vellumory could not check for updates"),
                     FailureReason(*failure), Platform::ModalAlert::Warning);
            return;
        }
        // Without a readable current version nothing is reported, not even to a manual check.
        if (!current)
            return;
        if (*current < std::get<VersionNumber>(remote)) {
            newVersionAvailable();
            return;
        }
        if (manual)
            Tell(QStringLiteral("Vellumory is up to date"),
                 QStringLiteral("You are using the latest version"));
    } catch (...) {
        // A failed check ends silently; the next one tries again.
    }
}

UpdateService::FetchResult UpdateService::FetchVersionInfoAsync(const std::stop_token& token) const
{
    using Platform::HttpsGet;
    const HttpsGet::Result body =
        HttpsGet(endpoint_.TrustedCertificates, UpdateManifest::MaxSize, FetchTimeout)
            .Fetch(ManifestUrl(), token);
    if (const auto* failure = std::get_if<HttpsGet::Failure>(&body))
        return *failure;
    if (const std::optional<VersionNumber> version =
            UpdateManifest::ReadVersion(std::get<QByteArray>(body)))
        return *version;
    // A body that arrived but holds no readable version counts as BadAnswer.
    return HttpsGet::Failure::BadAnswer;
}

std::optional<VersionNumber> UpdateService::GetCurrentVersion()
{
    return VersionNumber::Parse(QStringLiteral(VELLUMORY_VERSION));
}

} // namespace Vellumory::Desktop::Sys
