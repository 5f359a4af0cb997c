#pragma once

#include "core/storage/BackgroundTasks.h"
#include "desktop/sys/VersionNumber.h"
#include "platform/HttpsGet.h"

#include <QList>
#include <QSslCertificate>
#include <QUrl>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

namespace Vellumory::Desktop::Sys {

// Finds out whether a newer release exists: fetches the version manifest from the product
// website once at launch and then every 24 hours (unless update notices are off or postponed),
// and on demand, and raises NewVersionAvailable when the manifest names a higher version than
// the running one. Every check runs on a worker thread of its own; destroying the service, which
// the application does at quit, cancels the checks and the 24-hour wait and joins them.
class UpdateService
{
public:
    // Where the manifest comes from: the product website. Whole-program tests point the service
    // at a server on the loopback interface (see FromEnvironment).
    struct Endpoint
    {
        QUrl Website;
        // Certificates trusted for this endpoint beside the system's own.
        QList<QSslCertificate> TrustedCertificates;

        static Endpoint ProductWebsite();
        // The product website, unless VELLUMORY_TEST_UPDATE_SERVER names an https URL on a
        // loopback address; then that one, trusting the certificates in the PEM file named by
        // VELLUMORY_TEST_UPDATE_CA. No other host can be set this way.
        static Endpoint FromEnvironment();
    };

    // The new-version callback: handlers added from any thread, raised together on the thread
    // of the check that found the newer version.
    class Callback
    {
    public:
        void Add(std::function<void()> handler);
        // The handlers added so far, as one callable.
        std::function<void()> Value() const;

    private:
        mutable std::mutex mutex_;
        std::vector<std::function<void()>> handlers_;
    };

    static constexpr std::chrono::hours CheckInterval{24};
    // How long a whole fetch of the manifest may take, redirects included.
    static constexpr std::chrono::seconds FetchTimeout{10};
    static constexpr char ManifestPath[] = "/release-notes/latest-version.json";

    explicit UpdateService(Endpoint endpoint = Endpoint::FromEnvironment());
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    Callback NewVersionAvailable;

    // Main thread, once at launch: starts the background loop unless "Update.NoNotifications"
    // is set or "Update.NextTimeToCheckUpdates" lies in the future. Returns at once.
    void Start();
    // Starts one manual check, which ignores both settings, and returns at once.
    void CheckNow();

    // One check at once, then one every CheckInterval after the previous one ended, until the
    // token is cancelled.
    void BackgroundLoop(const std::stop_token& token);
    // One check on the calling thread: raises newVersionAvailable when the manifest's version is
    // higher than the running one; otherwise a manual check tells the user in an alert that the
    // version is the latest, or why the check could not be done. A check in the background
    // tells nothing, and none does once cancelled or without the running version. It never
    // fails towards its caller.
    void CheckAsync(const std::function<void()>& newVersionAvailable, bool manual,
                    const std::stop_token& token) const;
    // The manifest's version, or why there is none (a manifest that names no version is a bad
    // answer).
    using FetchResult = std::variant<VersionNumber, Platform::HttpsGet::Failure>;
    // Fetches the manifest over HTTPS and reads its version.
    FetchResult FetchVersionInfoAsync(const std::stop_token& token) const;
    // The version this program was built as.
    static std::optional<VersionNumber> GetCurrentVersion();

    QUrl ManifestUrl() const;

private:
    Endpoint endpoint_;
    // Declared last, so its threads are stopped and joined before the rest goes away.
    Core::Storage::BackgroundTasks tasks_;
};

} // namespace Vellumory::Desktop::Sys
