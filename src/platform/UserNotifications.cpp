#include "platform/UserNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QVariantMap>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Vellumory::Platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// The sound of the freedesktop sound naming scheme that desktops play for a new message.
const QString kDefaultSoundName = QStringLiteral("message-new-instant");

// The expire_timeout of a notification that stays on screen until the user dismisses or clicks
// it; -1 would leave it to the server, which takes it away after a few seconds.
constexpr int kNeverExpires = 0;

// A timer counts on a monotonic clock that stands still while the machine sleeps, and the wall
// clock may be set meanwhile: the centre looks at the wall clock at least this often while a
// request is pending.
constexpr std::chrono::milliseconds kLongestWait = std::chrono::minutes(1);

// No interval is taken longer than this, so the fire date stays a valid time.
constexpr double kLongestInterval = 100.0 * 366 * 24 * 3600;

// The program keeps one request of a few hundred bytes; a larger file is none of its own.
constexpr qint64 kLargestStore = qint64{64} * 1024;

UserNotifications* current = nullptr;

QDBusMessage Call(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

QJsonObject ToJson(const PendingNotification& pending)
{
    const NotificationRequest& request = pending.Request;
    return QJsonObject{
        {QStringLiteral("identifier"), request.Identifier},
        {QStringLiteral("title"), request.Content.Title},
        {QStringLiteral("body"), request.Content.Body},
        {QStringLiteral("sound"), request.Content.Sound},
        {QStringLiteral("fireDate"), pending.FireDate.toUTC().toString(Qt::ISODateWithMs)},
    };
}

std::optional<PendingNotification> FromJson(const QJsonObject& object)
{
    PendingNotification pending;
    pending.Request.Identifier = object.value(QStringLiteral("identifier")).toString();
    pending.Request.Content.Title = object.value(QStringLiteral("title")).toString();
    pending.Request.Content.Body = object.value(QStringLiteral("body")).toString();
    pending.Request.Content.Sound = object.value(QStringLiteral("sound")).toBool();
    pending.FireDate = QDateTime::fromString(object.value(QStringLiteral("fireDate")).toString(),
                                             Qt::ISODateWithMs);
    if (pending.Request.Identifier.isEmpty() || !pending.FireDate.isValid())
        return std::nullopt;
    return pending;
}

} // namespace

const QString UserNotifications::DefaultActionIdentifier = QStringLiteral("default");

UserNotifications::UserNotifications(const QString& storePath, const QDBusConnection& bus,
                                     std::function<bool()> isApplicationActive)
    : storePath_(storePath), bus_(bus), isApplicationActive_(std::move(isApplicationActive))
{
    current = this;
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &UserNotifications::FireDueRequests);
    if (bus_.isConnected()) {
        // Naming the service makes the bus pass on only the signals of its current owner.
        bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                     SLOT(OnActionInvoked(uint, QString)));
        bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                     SLOT(OnNotificationClosed(uint, uint)));
    }
    Load();

    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<NotificationRequest> overdue;
    std::erase_if(pending_, [&](const PendingNotification& pending) {
        if (pending.FireDate > now)
            return false;
        overdue.push_back(pending.Request);
        return true;
    });
    if (!overdue.empty()) {
        Save();
        QTimer::singleShot(0, this, [this, overdue] {
            for (const NotificationRequest& request : overdue)
                Deliver(request, false);
        });
    }
    Arm();
}

UserNotifications::~UserNotifications()
{
    if (current == this)
        current = nullptr;
}

UserNotifications* UserNotifications::Current()
{
    return current;
}

void UserNotifications::RequestAuthorization(unsigned, std::function<void(bool)> completionHandler)
{
    if (completionHandler)
        QTimer::singleShot(0, this, [completionHandler = std::move(completionHandler)] {
            completionHandler(true);
        });
}

void UserNotifications::AddNotificationRequest(const NotificationRequest& request)
{
    if (!std::isfinite(request.TimeInterval) || request.TimeInterval <= 0)
        return;
    std::erase_if(pending_, [&](const PendingNotification& pending) {
        return pending.Request.Identifier == request.Identifier;
    });
    const double interval = std::min(request.TimeInterval, kLongestInterval);
    pending_.push_back(
        {request, QDateTime::currentDateTimeUtc().addMSecs(std::llround(interval * 1000))});
    Save();
    Arm();
}

void UserNotifications::RemovePendingNotificationRequests(const QStringList& identifiers)
{
    const auto removed = std::erase_if(pending_, [&](const PendingNotification& pending) {
        return identifiers.contains(pending.Request.Identifier);
    });
    if (removed > 0) {
        Save();
        Arm();
    }
}

void UserNotifications::RemoveDeliveredNotifications(const QStringList& identifiers)
{
    for (auto it = delivered_.begin(); it != delivered_.end();) {
        if (identifiers.contains(it->second)) {
            CloseNotification(it->first);
            it = delivered_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& sending : sending_) {
        if (identifiers.contains(sending->Identifier))
            sending->Removed = true;
    }
}

void UserNotifications::Load()
{
    // Neither a link nor a pipe is followed or waited on: only a regular file of a bounded size
    // is read, so no file at this path holds up the start.
    const int fd = ::open(QFile::encodeName(storePath_).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    QFile file;
    if (fd < 0)
        return;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kLargestStore ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    const QByteArray bytes = file.read(kLargestStore + 1);
    if (bytes.size() > kLargestStore)
        return;
    const QJsonArray entries =
        QJsonDocument::fromJson(bytes).object().value(QStringLiteral("pending")).toArray();
    for (const auto& entry : entries) {
        auto pending = FromJson(entry.toObject());
        if (!pending)
            continue;
        // One request per identifier, as adding one replaces the last: the later entry counts.
        std::erase_if(pending_, [&](const PendingNotification& kept) {
            return kept.Request.Identifier == pending->Request.Identifier;
        });
        pending_.push_back(std::move(*pending));
    }
}

void UserNotifications::Save() const
{
    if (pending_.empty()) {
        QFile::remove(storePath_);
        return;
    }
    QJsonArray entries;
    for (const PendingNotification& pending : pending_)
        entries.append(ToJson(pending));
    // A folder or file that cannot be written keeps the requests for this run only.
    QDir().mkpath(QFileInfo(storePath_).path());
    QSaveFile file(storePath_);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The requests carry the note's text: the file is for its user alone, like the note.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("pending"), entries}}).toJson());
    file.commit();
}

void UserNotifications::Arm()
{
    if (pending_.empty()) {
        timer_.stop();
        return;
    }
    const auto earliest = std::ranges::min_element(
        pending_, {}, [](const PendingNotification& pending) { return pending.FireDate; });
    const qint64 wait = QDateTime::currentDateTimeUtc().msecsTo(earliest->FireDate);
    timer_.start(int(std::clamp<qint64>(wait, 0, kLongestWait.count())));
}

void UserNotifications::FireDueRequests()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<PendingNotification> due;
    std::erase_if(pending_, [&](const PendingNotification& pending) {
        if (pending.FireDate > now)
            return false;
        due.push_back(pending);
        return true;
    });
    std::ranges::stable_sort(due, {}, &PendingNotification::FireDate);
    if (!due.empty())
        Save();
    Arm();
    for (const PendingNotification& pending : due)
        Deliver(pending.Request, true);
}

void UserNotifications::Deliver(const NotificationRequest& request, bool askDelegate)
{
    const unsigned shown = PresentationBanner | PresentationSound;
    if (!askDelegate || !isApplicationActive_ || !isApplicationActive_()) {
        Present(request, shown);
        return;
    }
    // An active application without a delegate shows nothing, as it has not said how.
    if (!delegate_)
        return;
    QPointer<UserNotifications> self(this);
    delegate_->WillPresentNotification(*this, request, [self, request](unsigned options) {
        if (self)
            self->Present(request, options);
    });
}

void UserNotifications::Present(const NotificationRequest& request, unsigned options)
{
    if (!(options & (PresentationBanner | PresentationList)) || !bus_.isConnected())
        return;
    const bool withSound = request.Content.Sound && (options & PresentationSound);
    auto sending = std::make_shared<Sending>(Sending{request.Identifier});
    sending_.push_back(sending);

    // A server that reads markup in bodies gets the text escaped, so it shows as typed.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(Call("GetCapabilities")), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, request, withSound, sending] {
                const QDBusPendingReply<QStringList> reply = *watcher;
                const bool bodyMarkup =
                    !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
                watcher->deleteLater();
                Notify(request, withSound, bodyMarkup, sending);
            });
}

void UserNotifications::Notify(const NotificationRequest& request, bool withSound, bool bodyMarkup,
                               const std::shared_ptr<Sending>& sending)
{
    QVariantMap hints;
    const QString desktopEntry = QGuiApplication::desktopFileName();
    if (!desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
    if (withSound)
        hints.insert(QStringLiteral("sound-name"), kDefaultSoundName);
    const QString body = bodyMarkup ? request.Content.Body.toHtmlEscaped() : request.Content.Body;

    QDBusMessage call = Call(QStringLiteral("Notify"));
    call << QCoreApplication::applicationName() << uint(0) << desktopEntry << request.Content.Title
         << body << QStringList{DefaultActionIdentifier, QStringLiteral("Open")} << hints
         << kNeverExpires;

    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, sending] {
        const QDBusPendingReply<uint> reply = *watcher;
        watcher->deleteLater();
        std::erase(sending_, sending);
        if (reply.isError() || reply.value() == 0)
            return;
        if (sending->Removed)
            CloseNotification(reply.value());
        else
            delivered_[reply.value()] = sending->Identifier;
    });
}

void UserNotifications::CloseNotification(uint id)
{
    QDBusMessage call = Call(QStringLiteral("CloseNotification"));
    call << id;
    bus_.send(call);
}

void UserNotifications::OnActionInvoked(uint id, const QString& action)
{
    const auto found = delivered_.find(id);
    if (found == delivered_.end() || action != DefaultActionIdentifier)
        return;
    // A notification that was clicked has done its work: it goes, as on other desktops.
    const QString identifier = found->second;
    delivered_.erase(found);
    CloseNotification(id);
    if (delegate_)
        delegate_->DidReceiveNotificationResponse(*this, {identifier, action}, [] {});
}

void UserNotifications::OnNotificationClosed(uint id, uint)
{
    delivered_.erase(id);
}

} // namespace Vellumory::Platform
