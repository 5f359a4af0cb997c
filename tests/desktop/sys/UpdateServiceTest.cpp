/*
 * Runs UpdateService against a local HTTPS server whose certificate it trusts through an Endpoint,
 * with each check running on a worker thread while the test thread serves and pumps events. The
 * NewVersionAvailable callback counts its calls and the ones made on the main thread, and
 * AlertWatcher closes every modal alert and records its text. The tests cover how a manual check
 * differs from a background one, how the manifest URL is chosen, the HTTP framing and redirect
 * handling, proxies, certificates, size and time bounds, cancellation, and how Start honours the
 * update settings.
 */
#include "desktop/sys/UpdateService.h"

#include "LocalConnectProxy.h"
#include "LocalHttpsServer.h"
#include "desktop/sys/ProductWebsite.h"
#include "desktop/sys/Settings.h"
#include "desktop/sys/UpdatePostponement.h"
#include "platform/Defaults.h"
#include "platform/HttpResponseReader.h"
#include "platform/ModalAlert.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkProxy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <ostream>
#include <thread>

using Vellumory::Desktop::Sys::Settings;
using Vellumory::Desktop::Sys::UpdatePostponement;
using Vellumory::Desktop::Sys::UpdateService;
using Vellumory::Desktop::Sys::VersionNumber;
using Vellumory::Platform::HttpResponseReader;
using Vellumory::Platform::ModalAlert;
using Vellumory::Testing::LocalConnectProxy;
using Vellumory::Testing::LocalHttpsServer;

namespace {

// Upper bound, 20 seconds, for every wait on the server or the service.
constexpr int WaitMs = 20000;

// A manifest body naming the given version. The service ignores its "url" member.
QByteArray Manifest(const QString& version)
{
    return QByteArray(R"({"version": ")") + version.toUtf8() + R"(", "url": "ignored"})";
}

QString CurrentVersion()
{
    return QStringLiteral(VELLUMORY_VERSION);
}

// One major version above the running one, for example 1.4.2 gives "2.0".
QString HigherVersion()
{
    return QString::number(UpdateService::GetCurrentVersion()->Major + 1) + QStringLiteral(".0");
}

// Closes every alert the application shows and remembers its two texts.
class AlertWatcher
{
public:
    // Every 10 ms, while a ModalAlert is running, it collects the non-empty label texts of the
    // visible dialogs, records them joined by '|' and stops the modal loop. This keeps a check
    // from blocking on an alert.
    AlertWatcher()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!ModalAlert::IsRunning())
                return;
            // The alert's labels with text: the message, then the informative text.
            QStringList texts;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                    if (!label->text().isEmpty())
                        texts.append(label->text());
                }
            }
            Shown.append(texts.join(u'|'));
            ModalAlert::StopModal();
        });
        timer_.start(10);
    }

    QStringList Shown;

private:
    QTimer timer_;
};

class UpdateServiceTest : public ::testing::Test
{
protected:
    // Clears stored defaults so that settings from an earlier test cannot postpone or turn off
    // checks. By default the server offers a newer version, and the callback counts all calls and
    // the ones made on the main thread.
    void SetUp() override
    {
        Vellumory::Platform::Defaults::Standard().Clear();
        server.Body = Manifest(HigherVersion());
        service = std::make_unique<UpdateService>(
            UpdateService::Endpoint{server.Url(), server.Certificate()});
        service->NewVersionAvailable.Add([this] {
            if (QThread::currentThread() == qApp->thread())
                ++raisedOnMainThread;
            ++raised;
        });
    }

    // Runs one check on a worker thread while this thread serves; true once it has ended, with
    // every alert it posted shown and closed.
    bool Check(bool manual, UpdateService& checked)
    {
        std::atomic<bool> done = false;
        std::jthread worker([&] {
            checked.CheckAsync(checked.NewVersionAvailable.Value(), manual, {});
            done = true;
        });
        const bool ended = QTest::qWaitFor([&] { return done.load(); }, WaitMs);
        QCoreApplication::processEvents();
        return ended;
    }
    bool Check(bool manual) { return Check(manual, *service); }

    LocalHttpsServer server;
    AlertWatcher alerts;
    std::unique_ptr<UpdateService> service;
    // Atomic because the callback runs on the check's worker thread while the test thread reads
    // these counters.
    std::atomic<int> raised = 0;
    std::atomic<int> raisedOnMainThread = 0;
};

// Alerts are recorded as message, then '|', then informative text.
const QString UpToDate = QStringLiteral("Vellumory is up to date|You are using the latest version");

// The alert of a manual check that could not be done, for the reason given.
QStringList CouldNotCheck(const char* reason)
{
    return {QStringLiteral("Vellumory could not check for updates|") + QString::fromLatin1(reason)};
}

// The informative texts for the four ways a manual check can fail.
const char* const Unreachable = "The update server could not be reached";
const char* const Untrusted = "The update server's certificate is not trusted";
const char* const TimedOut = "The update server did not answer in time";
const char* const BadAnswer = "The update server's answer could not be read";

} // namespace

TEST(UpdateServiceEndpoint, FetchesFromTheProductWebsiteUnlessATestNamesALoopbackServer)
{
    const QUrl product = QUrl(QString::fromLatin1(Vellumory::Desktop::Sys::ProductWebsite) +
                              "/release-notes/latest-version.json");
    EXPECT_EQ(UpdateService(UpdateService::Endpoint::ProductWebsite()).ManifestUrl(), product);
    EXPECT_EQ(product.scheme(), QStringLiteral("https"));

    const QByteArray saved = qgetenv("VELLUMORY_TEST_UPDATE_SERVER");
    struct Case
    {
        const char* server;
        const char* manifest;
    };
    const Case cases[] = {
        {"https://127.0.0.1:4433", "https://127.0.0.1:4433/release-notes/latest-version.json"},
        {"https://localhost:4433", "https://localhost:4433/release-notes/latest-version.json"},
        {"https://[::1]:4433", "https://[::1]:4433/release-notes/latest-version.json"},
        {"https://example.com", nullptr},
        {"https://127.0.0.1.example.com", nullptr},
        {"http://127.0.0.1:8080", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        qputenv("VELLUMORY_TEST_UPDATE_SERVER", c.server);
        const QUrl expected = c.manifest ? QUrl(QString::fromLatin1(c.manifest)) : product;
        EXPECT_EQ(UpdateService().ManifestUrl(), expected) << c.server;
    }
    qputenv("VELLUMORY_TEST_UPDATE_SERVER", saved);
}

// A newer version raises the callback once per check, manual or not, never on the main thread and
// with no alert. The server saw one request for each of the two checks.
TEST_F(UpdateServiceTest, ANewerVersionRaisesTheCallbackOffTheMainThread)
{
    for (const bool manual : {false, true}) {
        raised = 0;
        ASSERT_TRUE(Check(manual));
        EXPECT_EQ(raised, 1) << manual;
    }
    EXPECT_EQ(raisedOnMainThread, 0);
    EXPECT_TRUE(alerts.Shown.isEmpty());
    EXPECT_EQ(server.Requests, 2);
    // A plain request: the target and only the header lines HTTP needs.
    EXPECT_EQ(server.LastRequest, "GET /release-notes/latest-version.json HTTP/1.1\r\nHost: " +
                                      server.Url().authority().toLatin1() +
                                      "\r\nConnection: close\r\n\r\n");
}

// A manual check reports "up to date" and a background one stays silent. This holds for the
// current version, for a lower "Major.Minor" and for 0.0.
TEST_F(UpdateServiceTest, NoNewerVersionShowsTheUpToDateAlertOnlyForAManualCheck)
{
    // The version this program was built as, and lower ones: 1.0 is lower than 1.0.0.
    const VersionNumber current = *UpdateService::GetCurrentVersion();
    const QString lower = QStringLiteral("%1.%2").arg(current.Major).arg(current.Minor);
    for (const QString& version : {CurrentVersion(), lower, QStringLiteral("0.0")}) {
        server.Body = Manifest(version);
        alerts.Shown.clear();
        ASSERT_TRUE(Check(false));
        EXPECT_TRUE(alerts.Shown.isEmpty()) << qPrintable(version);
        ASSERT_TRUE(Check(true));
        EXPECT_EQ(alerts.Shown, QStringList{UpToDate}) << qPrintable(version);
    }
    EXPECT_EQ(raised, 0);
}

// The status code does not decide the result: a 404 or 500 whose body is a newer manifest still
// counts. Any answer with no usable version gives the BadAnswer alert.
TEST_F(UpdateServiceTest, AnswersThatNameNoVersionAreBadAnswers)
{
    struct Case
    {
        int status;
        QByteArray body;
        bool newer;
    };
    const Case cases[] = {
        // An error page that happens to be a manifest is still one.
        {404, Manifest(HigherVersion()), true},
        {500, Manifest(HigherVersion()), true},
        {200, R"({"version": 99})", false},
        {200, R"({"version": 99.5})", true},
        {200, R"({"version": "99.0-beta"})", false},
        {200, R"({"url": "https://example.invalid"})", false},
        {200, R"(["99.0"])", false},
        {200, "<html>Moved</html>", false},
        {200, "", false},
        {404, "", false},
    };
    for (const Case& c : cases) {
        server.Status = c.status;
        server.Body = c.body;
        raised = 0;
        alerts.Shown.clear();
        ASSERT_TRUE(Check(true));
        EXPECT_EQ(raised, c.newer ? 1 : 0) << c.status << " " << c.body.constData();
        EXPECT_EQ(alerts.Shown, c.newer ? QStringList() : CouldNotCheck(BadAnswer))
            << c.status << " " << c.body.constData();
    }
}

namespace {

// A manifest of a newer version, 20 bytes long.
QByteArray NewerManifest()
{
    return R"({"version": "999.0"})";
}

const QByteArray ManifestPath = UpdateService::ManifestPath;

// One response scenario: the raw HTTP response the server sends for each path, whether the check
// should find a newer version, and the paths the server should see requested.
struct AnswerCase
{
    const char* Name;
    // What the server answers for each path.
    QHash<QByteArray, QByteArray> Answers;
    bool Newer;
    // The paths asked for, in order.
    QByteArrayList Paths;
};

// Names each parameter after its case in gtest's output.
void PrintTo(const AnswerCase& answerCase, std::ostream* out)
{
    *out << answerCase.Name;
}

class UpdateServiceAnswers : public UpdateServiceTest,
                             public ::testing::WithParamInterface<AnswerCase>
{};

} // namespace

// Only a whole response counts, however its body is framed; redirects are followed while they
// stay on https, up to a bound.
TEST_P(UpdateServiceAnswers, OnlyAWholeAnswerCounts)
{
    server.Answers = GetParam().Answers;
    ASSERT_TRUE(Check(true));
    EXPECT_EQ(raised, GetParam().Newer ? 1 : 0);
    EXPECT_EQ(server.Paths, GetParam().Paths);
    EXPECT_EQ(alerts.Shown, GetParam().Newer ? QStringList() : CouldNotCheck(BadAnswer));
}

// Content-Length 40 against a 20-byte body and a chunk stream with no closing zero chunk both
// count as cut short. A relative Location is resolved against /release-notes/. A redirect to http
// is never fetched. The endless loop stops after five redirects, six requests in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateServiceAnswers,
    ::testing::Values(
        AnswerCase{"Chunked",
                   {{ManifestPath, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n14\r\n" +
                                       NewerManifest() + "\r\n0\r\n\r\n"}},
                   true,
                   {ManifestPath}},
        AnswerCase{"UntilTheServerHangsUp",
                   {{ManifestPath, "HTTP/1.0 200 OK\r\n\r\n" + NewerManifest()}},
                   true,
                   {ManifestPath}},
        AnswerCase{
            "ShorterThanItsLength",
            {{ManifestPath, "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n" + NewerManifest()}},
            false,
            {ManifestPath}},
        AnswerCase{"ChunksCutShort",
                   {{ManifestPath, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n14\r\n" +
                                       NewerManifest() + "\r\n"}},
                   false,
                   {ManifestPath}},
        AnswerCase{"NotHttp", {{ManifestPath, "SSH-2.0-OpenSSH_9.2\r\n"}}, false, {ManifestPath}},
        AnswerCase{
            "RedirectWithoutALocation",
            {{ManifestPath, "HTTP/1.1 302 Found\r\nContent-Length: 20\r\n\r\n" + NewerManifest()}},
            true,
            {ManifestPath}},
        AnswerCase{"RelativeRedirect",
                   {{ManifestPath,
                     "HTTP/1.1 302 Found\r\nLocation: moved/here\r\nContent-Length: 0\r\n\r\n"},
                    {"/release-notes/moved/here", "HTTP/1.1 200 OK\r\n\r\n" + NewerManifest()}},
                   true,
                   {ManifestPath, "/release-notes/moved/here"}},
        AnswerCase{
            "RedirectsToAnotherHttpsUrl",
            {{ManifestPath, "HTTP/1.1 301 Moved\r\nLocation: https://{server}/a\r\n\r\n"},
             {"/a", "HTTP/1.1 303 See Other\r\nLocation: /b\r\nContent-Length: 3\r\n\r\n{}\n"},
             {"/b", "HTTP/1.1 200 OK\r\n\r\n" + NewerManifest()}},
            true,
            {ManifestPath, "/a", "/b"}},
        AnswerCase{"RedirectToHttp",
                   {{ManifestPath, "HTTP/1.1 307 Moved\r\nLocation: http://{server}/a\r\n\r\n"},
                    {"/a", "HTTP/1.1 200 OK\r\n\r\n" + NewerManifest()}},
                   false,
                   {ManifestPath}},
        AnswerCase{"EndlessRedirects",
                   {{ManifestPath, "HTTP/1.1 308 Moved\r\nLocation: /loop\r\n\r\n"},
                    {"/loop", "HTTP/1.1 302 Found\r\nLocation: /loop\r\n\r\n" + NewerManifest()}},
                   false,
                   {ManifestPath, "/loop", "/loop", "/loop", "/loop", "/loop"}}),
    ::testing::PrintToStringParamName());

// The URL's host is replaced by LocalHttpsServer::Name and the proxy is expected to get exactly
// that authority as its only target. The system proxy configuration is restored before the
// asserts, so a failure cannot leave the proxy set for later tests.
TEST_F(UpdateServiceTest, TheCheckGoesThroughTheApplicationsProxy)
{
    LocalConnectProxy proxy(quint16(server.Url().port()));
    QUrl named = server.Url();
    named.setHost(QString::fromLatin1(LocalHttpsServer::Name));
    UpdateService proxied(UpdateService::Endpoint{named, server.Certificate()});
    proxied.NewVersionAvailable.Add([this] { ++raised; });
    QNetworkProxy::setApplicationProxy(proxy.Proxy());
    const bool ended = Check(true, proxied);
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    ASSERT_TRUE(ended);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(proxy.Targets, QByteArrayList{named.authority().toLatin1()});
    EXPECT_EQ(server.Requests, 1);
}

// With no certificate to trust, the connection ends before any request reaches the server, and the
// manual check reports Untrusted.
TEST_F(UpdateServiceTest, AServerWithoutATrustedCertificateIsNotBelieved)
{
    UpdateService untrusting(UpdateService::Endpoint{server.Url(), {}});
    untrusting.NewVersionAvailable.Add([this] { ++raised; });
    ASSERT_TRUE(Check(true, untrusting));
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(server.Requests, 0);
    EXPECT_EQ(alerts.Shown, CouldNotCheck(Untrusted));
}

// A check the user asked for says why it could not be done; the one in the background says
// nothing.
TEST_F(UpdateServiceTest, AFailedCheckSaysWhyOnlyWhenTheUserAskedForIt)
{
    struct Case
    {
        const char* name;
        UpdateService::Endpoint endpoint;
        const char* reason;
    };
    // Used by the "no manifest" case, whose server answers with HTML.
    server.Body = "<html>Moved</html>";
    // Nothing listens on port 1.
    const Case cases[] = {
        {"no server",
         {QUrl(QStringLiteral("https://127.0.0.1:1")), server.Certificate()},
         Unreachable},
        {"a certificate not trusted", {server.Url(), {}}, Untrusted},
        {"no manifest", {server.Url(), server.Certificate()}, BadAnswer},
    };
    // Each failing endpoint is checked twice: silent in the background, then with its own reason
    // when manual.
    for (const Case& c : cases) {
        UpdateService failing(c.endpoint);
        alerts.Shown.clear();
        ASSERT_TRUE(Check(false, failing));
        EXPECT_TRUE(alerts.Shown.isEmpty()) << c.name;
        ASSERT_TRUE(Check(true, failing));
        EXPECT_EQ(alerts.Shown, CouldNotCheck(c.reason)) << c.name;
    }
}

// An endless body is cut off at the service's bound: one request, no callback, BadAnswer, and the
// client closes the connection.
TEST_F(UpdateServiceTest, AnEndlessBodyEndsTheCheckAtTheBound)
{
    server.Behaviour = LocalHttpsServer::Mode::Endless;
    ASSERT_TRUE(Check(true));
    EXPECT_EQ(server.Requests, 1);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(alerts.Shown, CouldNotCheck(BadAnswer));
    // The client hung up instead of reading on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Closed == 1; }, WaitMs));
}

// Endless headers are cut off the same way, and the bytes the server managed to send stay below 16
// times the header bound.
TEST_F(UpdateServiceTest, EndlessHeadersEndTheCheckAtTheBound)
{
    server.Behaviour = LocalHttpsServer::Mode::EndlessHeaders;
    ASSERT_TRUE(Check(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Closed == 1; }, WaitMs));
    // The client hung up once the header lines passed their bound: the server got out no more
    // than a few times the bound, which the connection's buffers hold, and not what it could send
    // until a time-out.
    EXPECT_LT(server.Sent, 16 * HttpResponseReader::MaxHeaderSize);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(alerts.Shown, CouldNotCheck(BadAnswer));
}

// A silent server leads to the TimedOut alert after at least half of FetchTimeout has passed.
TEST_F(UpdateServiceTest, AServerThatNeverAnswersTimesOut)
{
    server.Behaviour = LocalHttpsServer::Mode::Silent;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Check(true));
    // It waited for the time-out rather than failing at once.
    EXPECT_GE(clock.elapsed(), std::chrono::milliseconds(UpdateService::FetchTimeout).count() / 2);
    EXPECT_EQ(server.Requests, 1);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(alerts.Shown, CouldNotCheck(TimedOut));
}

// Destroying the service while its request hangs must return well within half of FetchTimeout and
// close the connection. The cancelled check raises nothing and shows no alert.
TEST_F(UpdateServiceTest, DestroyingTheServiceCancelsARunningCheck)
{
    server.Behaviour = LocalHttpsServer::Mode::Silent;
    service->CheckNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests == 1; }, WaitMs));
    QElapsedTimer clock;
    clock.start();
    service.reset();
    // Well before the fetch would have given up by itself.
    EXPECT_LT(clock.elapsed(), std::chrono::milliseconds(UpdateService::FetchTimeout).count() / 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Closed == 1; }, WaitMs));
    EXPECT_EQ(raised, 0);
    // A check cut short says nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(alerts.Shown.isEmpty());
}

// Two back-to-back CheckNow calls raise the callback twice, off the main thread. Serving the
// current version then shows the up-to-date alert, as a manual check does.
TEST_F(UpdateServiceTest, CheckNowRaisesTheCallbackForEveryCheck)
{
    service->CheckNow();
    service->CheckNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 2; }, WaitMs));
    EXPECT_EQ(raisedOnMainThread, 0);
    server.Body = Manifest(CurrentVersion());
    service->CheckNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.Shown == QStringList{UpToDate}; }, WaitMs));
}

// With the postponement an hour in the past, Start checks at once. Resetting the service cancels
// the following 24-hour wait, so the server saw just one request.
TEST_F(UpdateServiceTest, StartChecksAtOnceAndQuitDoesNotWaitForTheNextDay)
{
    // A postponement that has passed postpones nothing.
    Settings::SetNextTimeToCheckUpdates(
        UpdatePostponement::Format(QDateTime::currentDateTime().addSecs(-3600), QLocale()));
    service->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, WaitMs));
    EXPECT_EQ(raisedOnMainThread, 0);
    // The loop now waits its 24 hours; the service cancels the wait as it goes.
    service.reset();
    EXPECT_EQ(server.Requests, 1);
}

// Turning reminders off or postponing an hour ahead stops Start from checking, while CheckNow
// still does. Defaults and counters are reset each round, and the 500 ms wait gives a wrongly
// started loop time to send a second request.
TEST_F(UpdateServiceTest, UpdateNoticesOffOrPostponedStartNoLoopButTheManualCheckRuns)
{
    const std::function<void()> settings[] = {
        [] { Settings::SetNoUpdateReminders(true); },
        [] {
            Settings::SetNextTimeToCheckUpdates(
                UpdatePostponement::Format(QDateTime::currentDateTime().addSecs(3600), QLocale()));
        },
    };
    for (const auto& set : settings) {
        Vellumory::Platform::Defaults::Standard().Clear();
        set();
        raised = 0;
        server.Requests = 0;
        service->Start();
        service->CheckNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, WaitMs));
        // A loop started with the manual check would have asked by now as well.
        QTest::qWait(500);
        EXPECT_EQ(server.Requests, 1);
        EXPECT_EQ(raised, 1);
    }
}
