#pragma once

// The application's notification centre over the desktop's notification server
// (org.freedesktop.Notifications on the session bus). Requests wait for their time in a small
// file, so they survive a restart: one that fell due while the program was not running is shown
// at its next start. When a request falls due while the application is active, the delegate
// decides how it is presented; a click on a shown notification goes to the delegate as a
// response. Without a server, or when the server answers with an error, a notification is
// simply not shown. Main thread only.

#include <QDBusConnection>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QDBusPendingCallWatcher;

namespace Vellumory::Platform {

struct NotificationContent
{
    QString Title;
    QString Body;
    // The desktop's default notification sound.
    bool Sound = false;
};

struct NotificationRequest
{
    QString Identifier;
    NotificationContent Content;
    // Seconds from the moment the request is added until it falls due; not repeating.
    double TimeInterval = 0;
};

// A request waiting for its time.
struct PendingNotification
{
    NotificationRequest Request;
    QDateTime FireDate;
};

struct NotificationResponse
{
    QString Identifier;
    QString ActionIdentifier;
};

class UserNotifications;

// What the application answers when a notification falls due while it is active, and does when
// the user acts on a shown one. The centre keeps a pointer to it and never owns it.
class UserNotificationCenterDelegate
{
public:
    virtual ~UserNotificationCenterDelegate() = default;

    // The completion handler takes the presentation options; until it runs nothing is shown.
    virtual void WillPresentNotification(UserNotifications& center,
                                         const NotificationRequest& notification,
                                         std::function<void(unsigned)> completionHandler) = 0;
    virtual void DidReceiveNotificationResponse(UserNotifications& center,
                                                const NotificationResponse& response,
                                                std::function<void()> completionHandler) = 0;
};

class UserNotifications : public QObject
{
    Q_OBJECT
public:
    enum AuthorizationOption : unsigned
    {
        AuthorizationSound = 2,
        AuthorizationAlert = 4,
    };
    enum PresentationOption : unsigned
    {
        PresentationSound = 2,
        PresentationList = 8,
        PresentationBanner = 16,
    };
    // The action of a click on the notification itself.
    static const QString DefaultActionIdentifier;

    // Keeps pending requests in the file at storePath, shows notifications through the server on
    // bus and asks isApplicationActive whether the application is active when one falls due.
    // Requests in the file that fell due before now are shown on the next turn of the event
    // loop, without asking the delegate: they fell due while nobody was there to ask. The new
    // centre becomes the current one.
    UserNotifications(const QString& storePath, const QDBusConnection& bus,
                      std::function<bool()> isApplicationActive);
    ~UserNotifications() override;

    // The centre made last and still alive, or none.
    static UserNotifications* Current();

    UserNotificationCenterDelegate* Delegate() const { return delegate_; }
    void SetDelegate(UserNotificationCenterDelegate* delegate) { delegate_ = delegate; }

    // Every option asked for is granted; the answer comes on a later turn of the event loop.
    void RequestAuthorization(unsigned options, std::function<void(bool)> completionHandler);

    // Replaces any pending request with the same identifier. A time interval that is not above
    // zero adds nothing.
    void AddNotificationRequest(const NotificationRequest& request);
    void RemovePendingNotificationRequests(const QStringList& identifiers);
    // Closes the shown notifications of these requests.
    void RemoveDeliveredNotifications(const QStringList& identifiers);

    const std::vector<PendingNotification>& PendingNotificationRequests() const { return pending_; }

private:
    // One notification on its way to the server; removing it meanwhile closes it on arrival.
    struct Sending
    {
        QString Identifier;
        bool Removed = false;
    };

    void Load();
    void Save() const;
    void Arm();
    void FireDueRequests();
    void Deliver(const NotificationRequest& request, bool askDelegate);
    void Present(const NotificationRequest& request, unsigned options);
    void Notify(const NotificationRequest& request, bool withSound, bool bodyMarkup,
                const std::shared_ptr<Sending>& sending);
    void CloseNotification(uint id);

private Q_SLOTS:
    // Signals of the server, which it sends to every client: only our own ids count.
    void OnActionInvoked(uint id, const QString& action);
    void OnNotificationClosed(uint id, uint reason);

private:
    QString storePath_;
    QDBusConnection bus_;
    std::function<bool()> isApplicationActive_;
    UserNotificationCenterDelegate* delegate_ = nullptr;
    std::vector<PendingNotification> pending_;
    // Shown notifications: the server's id and the identifier of their request.
    std::map<uint, QString> delivered_;
    std::vector<std::shared_ptr<Sending>> sending_;
    QTimer timer_;
};

} // namespace Vellumory::Platform
