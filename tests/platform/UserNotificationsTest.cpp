/*
 * Tests UserNotifications against a fake org.freedesktop.Notifications server registered on a
 * private dbus-daemon, so every call the centre makes lands in FakeServer's records. The fixture
 * connects the server and the centre under different bus names and keeps the pending-request store
 * in a temporary folder. It also supplies an "is active" callback that tests flip. Requests fall
 * due after a number of seconds, and delivery and responses come through the event loop, so tests
 * wait on the server's records or on the delegate's lists. Other tests write the store file
 * directly, or plant odd filesystem objects at its path, to check how start-up reads it.
 */
#include "platform/UserNotifications.h"

#include "PrivateSessionBus.h"
#include "platform/PlantedFile.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Vellumory::Platform;

namespace {

// A notification server on the test's own bus that notes what it is asked, and can refuse.
class FakeServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call's arguments; the first three arguments of Notify are not kept.
    struct Shown
    {
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
    };
    std::vector<Shown> shown;
    std::vector<uint> closed;
    // Returned by GetCapabilities. One test adds "body-markup" to it.
    QStringList capabilities{"actions", "body"};
    bool refuse = false;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        if (refuse) {
            // sendErrorReply from QDBusContext makes the caller receive an error instead of the
            // returned value.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not now"));
            return 0;
        }
        shown.push_back({summary, body, actions, hints, expireTimeout});
        // Ids start at 41 for the first notification (1 + 40), and the tests expect 41 and 42.
        return uint(shown.size()) + 40;
    }

    // Records the id of each close request.
    void CloseNotification(uint id) { closed.push_back(id); }
};

class RecordingDelegate : public UserNotificationCenterDelegate
{
public:
    void WillPresentNotification(UserNotifications&, const NotificationRequest& notification,
                                 std::function<void(unsigned)> completionHandler) override
    {
        presented << notification.Identifier;
        // Answers at once with whatever options the test has set; 0 means the notification is not
        // presented.
        completionHandler(options);
    }
    void DidReceiveNotificationResponse(UserNotifications&, const NotificationResponse& response,
                                        std::function<void()> completionHandler) override
    {
        responses << response.Identifier + " " + response.ActionIdentifier;
        completionHandler();
    }

    // By default the delegate asks for a banner with sound.
    unsigned options = UserNotifications::PresentationBanner | UserNotifications::PresentationSound;
    QStringList presented;
    QStringList responses;
};

// A session bus of the test's own with a fake server on it, so no notification of the machine
// is ever shown.
class UserNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here stops the test body from running.
        ASSERT_TRUE(bus.Running()) << "dbus-daemon did not start";
        // The store lies in a subfolder that does not exist yet.
        storePath = folder.filePath(QStringLiteral("Vellumory/pending.json"));
    }

    // Ends the centre before the fixture's other members are destroyed.
    void TearDown() override { center.reset(); }

    void StartServer()
    {
        // The server connects as "server", and EmitFrom uses the same name to send signals as the
        // server.
        QDBusConnection serverBus = bus.Connect(QStringLiteral("server"));
        ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                             &server, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    void StartCenter()
    {
        // The callback reads active each time it is called, so a test can flip it between
        // requests.
        center = std::make_unique<UserNotifications>(
            storePath, bus.Connect(QStringLiteral("center")), [this] { return active; });
        center->SetDelegate(&delegate);
    }

    static NotificationRequest Request(const QString& identifier, double seconds,
                                       const QString& body = QStringLiteral("Buy milk"))
    {
        // The title is "Title" and sound is on. The request falls due after seconds.
        return {identifier, {QStringLiteral("Title"), body, true}, seconds};
    }

    void WriteStore(const QByteArray& content)
    {
        // Creates the store's folder, which does not exist yet.
        QDir().mkpath(QFileInfo(storePath).path());
        QFile file(storePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A store of count entries of one identifier that fell due a minute ago, each padded with
    // a body of bodyLength characters.
    static QByteArray OverdueStore(int count, qsizetype bodyLength)
    {
        // Each entry fell due sixty seconds ago, with the date written as ISO 8601 with
        // milliseconds.
        const QJsonObject entry{
            {"identifier", "Reminder"},
            {"title", "Title"},
            {"body", QString(bodyLength, QLatin1Char('x'))},
            {"sound", true},
            {"fireDate", QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs)},
        };
        QJsonArray entries;
        for (int i = 0; i < count; ++i)
            entries.append(entry);
        // Gives compact JSON of the form {"pending":[...]}.
        return QJsonDocument(QJsonObject{{"pending", entries}}).toJson(QJsonDocument::Compact);
    }

    void EmitFrom(const QString& connection, const char* signal, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QString::fromLatin1(signal));
        message.setArguments(arguments);
        // Connect returns the same connection for the same name, so the signal leaves from that
        // connection. "other" is a sender distinct from the server.
        bus.Connect(connection).send(message);
    }

    bool WaitShown(std::size_t count)
    {
        // Waits up to ten seconds for at least count Notify calls.
        return QTest::qWaitFor([&] { return server.shown.size() >= count; }, 10000);
    }

    Vellumory::Testing::PrivateSessionBus bus;
    QTemporaryDir folder;
    QString storePath;
    FakeServer server;
    RecordingDelegate delegate;
    bool active = false;
    std::unique_ptr<UserNotifications> center;
};

} // namespace

TEST_F(UserNotificationsTest, ShowsADueRequestWithItsSoundAndDefaultAction)
{
    StartServer();
    StartCenter();
    // Current points at the centre that was just created.
    EXPECT_EQ(UserNotifications::Current(), center.get());
    center->AddNotificationRequest(Request("Reminder", 0.05, "a < b & c"));
    // The request stays pending until its 0.05 seconds are up.
    ASSERT_EQ(center->PendingNotificationRequests().size(), 1u);
    ASSERT_TRUE(WaitShown(1));
    EXPECT_EQ(server.shown[0].summary, "Title");
    EXPECT_EQ(server.shown[0].body, "a < b & c");
    // The first action is "default", the one sent when the notification itself is clicked.
    EXPECT_EQ(server.shown[0].actions.value(0), "default");
    EXPECT_EQ(server.shown[0].hints.value("sound-name"), "message-new-instant");
    // It stays until the user dismisses or clicks it, whatever the server's own time-out.
    EXPECT_EQ(server.shown[0].expireTimeout, 0);
    EXPECT_TRUE(center->PendingNotificationRequests().empty());
    // Once nothing is pending, the store file is removed.
    EXPECT_FALSE(QFile::exists(storePath));
    // An inactive application shows the notification without asking the delegate.
    EXPECT_TRUE(delegate.presented.isEmpty());

    // A server that reads markup gets the body escaped, so it shows as typed.
    server.capabilities << "body-markup";
    center->AddNotificationRequest(Request("Reminder", 0.05, "a < b & c"));
    ASSERT_TRUE(WaitShown(2));
    // The same body is escaped as markup once the server says it reads markup.
    EXPECT_EQ(server.shown[1].body, "a &lt; b &amp; c");
}

TEST_F(UserNotificationsTest, ActiveApplicationAsksTheDelegateHowToPresent)
{
    StartServer();
    StartCenter();
    active = true;
    // Options of 0 mean "Quiet" is never sent to the server.
    delegate.options = 0;
    center->AddNotificationRequest(Request("Quiet", 0.01));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.presented.isEmpty(); }, 10000));
    delegate.options = UserNotifications::PresentationBanner;
    center->AddNotificationRequest(Request("Banner", 0.01));
    ASSERT_TRUE(WaitShown(1));
    EXPECT_EQ(delegate.presented, (QStringList{"Quiet", "Banner"}));
    // Only "Banner" reached the server.
    EXPECT_EQ(server.shown.size(), 1u);
    // Without the sound option the notification is silent.
    EXPECT_FALSE(server.shown[0].hints.contains("sound-name"));
}

TEST_F(UserNotificationsTest, AddingReplacesByIdentifierAndRemovingTakesItAway)
{
    StartCenter();
    center->AddNotificationRequest(Request("A", 60, "first"));
    center->AddNotificationRequest(Request("B", 60));
    // A new request under "A" replaces the first one, and the replacement comes after "B" in the
    // list.
    center->AddNotificationRequest(Request("A", 120, "second"));
    center->AddNotificationRequest(Request("C", 0));
    // "C", with 0 or -5 seconds, does not remain pending, so only A and B count.
    center->AddNotificationRequest(Request("C", -5));
    ASSERT_EQ(center->PendingNotificationRequests().size(), 2u);
    const PendingNotification& a = center->PendingNotificationRequests().back();
    EXPECT_EQ(a.Request.Content.Body, "second");
    // The fire date lies about 120 seconds ahead, within two seconds.
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(a.FireDate), 120, 2);

    // Removes two identifiers in one call.
    center->RemovePendingNotificationRequests({"A", "C"});
    ASSERT_EQ(center->PendingNotificationRequests().size(), 1u);
    EXPECT_EQ(center->PendingNotificationRequests().front().Request.Identifier, "B");
}

TEST_F(UserNotificationsTest, PendingRequestsSurviveARestart)
{
    StartServer();
    StartCenter();
    center->AddNotificationRequest(Request("Later", 3600));
    center->AddNotificationRequest(Request("Soon", 1));
    // "Later" was added first, so it is at the front.
    const QDateTime later = center->PendingNotificationRequests().front().FireDate;
    center.reset();

    // The program was not running when "Soon" fell due: the next start shows it at once,
    // without asking the delegate, and keeps "Later" waiting.
    QTest::qWait(1100);
    active = true;
    StartCenter();
    ASSERT_EQ(center->PendingNotificationRequests().size(), 1u);
    EXPECT_EQ(center->PendingNotificationRequests().front().Request.Identifier, "Later");
    // The fire date comes back from the store unchanged.
    EXPECT_EQ(center->PendingNotificationRequests().front().FireDate, later);
    ASSERT_TRUE(WaitShown(1));
    EXPECT_EQ(server.shown[0].body, "Buy milk");
    // Although the application is active, an overdue request found at start is shown without
    // asking the delegate.
    EXPECT_TRUE(delegate.presented.isEmpty());

    center.reset();
    StartCenter();
    // The remaining request was written back and is read again.
    EXPECT_EQ(center->PendingNotificationRequests().size(), 1u);
    // The requests carry the note's text.
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(storePath).constData(), &status), 0);
    // The store is readable and writable by its owner only.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(UserNotificationsTest, UnreadableStoreStartsEmpty)
{
    // Broken JSON, an array instead of an object, and entries with an empty identifier or missing
    // fields.
    for (const QByteArray& content : {QByteArray("{not json"), QByteArray("[1,2]"),
                                      QByteArray(R"({"pending":[{"identifier":""},{"x":1}]})")}) {
        WriteStore(content);
        StartCenter();
        EXPECT_TRUE(center->PendingNotificationRequests().empty()) << content.toStdString();
        center.reset();
    }
}

// Whatever sits at the store's path, the centre starts at once and empty, and leaves it be.
class PlantedStoreTest : public UserNotificationsTest,
                         public ::testing::WithParamInterface<Vellumory::Testing::Planted>
{};

TEST_P(PlantedStoreTest, StartsEmptyAtOnce)
{
    QDir().mkpath(QFileInfo(storePath).path());
    // Some kinds are pipes, for which a plain open for reading blocks until a writer appears. The
    // test expects the centre to start anyway.
    Vellumory::Testing::Plant(GetParam(), storePath);
    StartCenter();
    EXPECT_TRUE(center->PendingNotificationRequests().empty());
}

INSTANTIATE_TEST_SUITE_P(Planted, PlantedStoreTest,
                         ::testing::ValuesIn(Vellumory::Testing::kEveryPlanted),
                         [](const auto& info) {
                             // Each instance is named after its kind, for example "Pipe".
                             return std::string(Vellumory::Testing::Name(info.param));
                         });

TEST_F(UserNotificationsTest, OverdueRequestsShowOncePerIdentifierAndAHugeStoreIsNotRead)
{
    StartServer();
    // 300 overdue entries of one identifier lead to a single notification.
    WriteStore(OverdueStore(300, 0));
    StartCenter();
    ASSERT_TRUE(WaitShown(1));
    // Waits a little longer to show that no further notifications arrive.
    QTest::qWait(300);
    EXPECT_EQ(server.shown.size(), 1u);
    center.reset();

    // One entry with a body of 1 << 20 = 1048576 characters. The store is not read, so nothing is
    // pending and nothing new is shown.
    WriteStore(OverdueStore(1, 1 << 20));
    StartCenter();
    EXPECT_TRUE(center->PendingNotificationRequests().empty());
    QTest::qWait(300);
    EXPECT_EQ(server.shown.size(), 1u);
}

TEST_F(UserNotificationsTest, ClicksOnOurOwnNotificationsReachTheDelegate)
{
    StartServer();
    StartCenter();
    center->AddNotificationRequest(Request("Reminder", 0.01));
    ASSERT_TRUE(WaitShown(1));
    QTest::qWait(100);
    // The first notification got id 41 from FakeServer.
    const uint ours = 41;

    // Comes from another connection, with the right id.
    EmitFrom("other", "ActionInvoked", {ours, QStringLiteral("default")});
    // Comes from the server, but with an id the centre did not get.
    EmitFrom("server", "ActionInvoked", {ours + 1, QStringLiteral("default")});
    // Comes from the server with the right id, but with an action other than "default".
    EmitFrom("server", "ActionInvoked", {ours, QStringLiteral("snooze")});
    // Comes from the server with the right id and "default"; this is the only one the delegate may
    // see.
    EmitFrom("server", "ActionInvoked", {ours, QStringLiteral("default")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.responses.isEmpty(); }, 10000));
    QTest::qWait(100);
    // Only the server's click on our own id counts; another client's signal does not. The
    // clicked notification is closed.
    EXPECT_EQ(delegate.responses, QStringList{"Reminder default"});
    // The clicked notification is closed through CloseNotification with its id.
    EXPECT_EQ(server.closed, std::vector<uint>{ours});
}

TEST_F(UserNotificationsTest, RemovingDeliveredClosesTheShownNotification)
{
    StartServer();
    StartCenter();
    center->AddNotificationRequest(Request("Reminder", 0.01));
    ASSERT_TRUE(WaitShown(1));
    // The removal is repeated inside the wait, because the centre may not yet hold the id when the
    // server records the call. Removing "Other" closes nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            center->RemoveDeliveredNotifications({"Other"});
            center->RemoveDeliveredNotifications({"Reminder"});
            return !server.closed.empty();
        },
        10000));
    EXPECT_EQ(server.closed, std::vector<uint>{41});

    // Once the server has closed it, there is nothing left to close.
    center->AddNotificationRequest(Request("Reminder", 0.01));
    ASSERT_TRUE(WaitShown(2));
    QTest::qWait(100);
    // The server reports id 42 closed, with reason 2.
    EmitFrom("server", "NotificationClosed", {uint(42), uint(2)});
    QTest::qWait(100);
    center->RemoveDeliveredNotifications({"Reminder"});
    QTest::qWait(100);
    // The later removal sent no close for 42, so the list still holds only 41.
    EXPECT_EQ(server.closed, std::vector<uint>{41});
}

TEST_F(UserNotificationsTest, NoServerOrARefusingOneFailsQuietly)
{
    // With no server on the bus, the request still leaves the pending list once it falls due.
    StartCenter();
    center->AddNotificationRequest(Request("Reminder", 0.01));
    QTest::qWait(300);
    EXPECT_TRUE(center->PendingNotificationRequests().empty());

    // With refuse set, FakeServer rejects every Notify call with an error.
    server.refuse = true;
    StartServer();
    center->AddNotificationRequest(Request("Reminder", 0.01));
    QTest::qWait(300);
    center->RemoveDeliveredNotifications({"Reminder"});
    QTest::qWait(100);
    EXPECT_TRUE(server.shown.empty());
    // Nothing was shown, so there is nothing to close.
    EXPECT_TRUE(server.closed.empty());

    bool granted = false;
    center->RequestAuthorization(UserNotifications::AuthorizationAlert |
                                     UserNotifications::AuthorizationSound,
                                 [&](bool answer) { granted = answer; });
    // The answer comes later through the event loop: false right after the call, and true within a
    // second.
    EXPECT_FALSE(granted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return granted; }, 1000));
}

#include "UserNotificationsTest.moc"
