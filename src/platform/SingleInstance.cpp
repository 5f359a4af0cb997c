#include "platform/SingleInstance.h"

#include "platform/LockFilePath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// flock, SO_PEERCRED and mkdtemp: Qt's QLockFile leaves a stale lock behind a killed process and
// QLocalSocket does not tell who the peer is.

namespace Vellumory::Platform {

const QString SingleInstance::LockFileName = QStringLiteral("instance.lock");

namespace {

using namespace std::chrono_literals;

const QByteArray kReopen = "reopen\n";
const QByteArray kDone = "done\n";
// How long one attempt to reach the running instance waits at each step.
constexpr int kStepTimeoutMs = 1000;
// How long a later launch keeps trying to reach the running instance: it may still be starting
// when launches race, or be quitting, and then the lock comes free.
constexpr auto kAnswerPatience = 10s;
// A connection that has not asked within this time is closed.
constexpr int kIdleTimeoutMs = 2000;
// Longer than any request; a peer that sends more is cut off.
constexpr qint64 kMaxRequest = 64;

// Whether the peer at the other end of a local socket runs as this user.
bool PeerIsThisUser(qintptr socket)
{
    struct ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

// $XDG_RUNTIME_DIR when it is a folder that only this user can enter, as the XDG base directory
// rules require; else none.
QString PrivateRuntimeFolder()
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat status;
    if (!QDir::isAbsolutePath(folder) || ::lstat(QFile::encodeName(folder), &status) != 0)
        return {};
    const bool private_ =
        S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
    return private_ ? folder : QString();
}

// The lock file at path, opened without following a link and without waiting on a pipe, when it
// is one this process may use; else -1.
int OpenUsableFile(const QByteArray& path)
{
    const int fd =
        ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat status;
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !LockFilePath::IsUsable(status))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A socket left in the runtime folder by an instance that has ended; nothing else is removed.
void RemoveStaleSocket(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path), &status) == 0 && S_ISSOCK(status.st_mode))
        QLocalServer::removeServer(path);
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder)
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_.nextPendingConnection())
            Accept(client);
    });
    connect(&lockWatcher_, &QFileSystemWatcher::fileChanged, this, &SingleInstance::KeepLockFile);
}

SingleInstance::~SingleInstance()
{
    server_.close();
    if (!privateSocketFolder_.isEmpty())
        QDir(privateSocketFolder_).removeRecursively();
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

SingleInstance::Launch SingleInstance::HandOffToRunningInstance()
{
    // A running instance answers at this name even when its lock file has gone, and a launch
    // that took a new lock file would be a second writer.
    if (const QString socket = RuntimeSocket(); !socket.isEmpty() && AskRunningInstance(socket))
        return Launch::HandedOver;
    const auto deadline = std::chrono::steady_clock::now() + kAnswerPatience;
    for (;;) {
        switch (TakeLock()) {
        case Lock::Held:
            Listen();
            return Launch::Run;
        case Lock::Unavailable:
            return Launch::Failed;
        case Lock::HeldElsewhere:
            if (AskRunningInstance(AdvertisedSocket()))
                return Launch::HandedOver;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            failure_ = QStringLiteral("another instance holds %1 but did not answer within %2 s")
                           .arg(QDir(folder_).filePath(LockFileName))
                           .arg(std::chrono::seconds(kAnswerPatience).count());
            return Launch::Failed;
        }
        QThread::msleep(50);
    }
}

SingleInstance::Lock SingleInstance::TakeLock()
{
    if (lockFd_ < 0) {
        lockFd_ = OpenLockFile();
        if (lockFd_ < 0)
            return Lock::Unavailable;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0)
        return Lock::Held;
    if (errno == EWOULDBLOCK)
        return Lock::HeldElsewhere;
    failure_ = QStringLiteral("cannot lock %1 (%2)")
                   .arg(QDir(folder_).filePath(LockFileName), ErrnoText());
    return Lock::Unavailable;
}

int SingleInstance::OpenLockFile()
{
    const QString lockPath = QDir(folder_).filePath(LockFileName);
    const QByteArray path = QFile::encodeName(lockPath);
    int fd = OpenUsableFile(path);
    if (fd >= 0)
        return fd;
    // Something else sits at the lock's path. Launches that race here take turns on a lock of
    // the note folder itself, so that one clears the path and makes the file, and none removes
    // the file another has just made.
    const int folderFd =
        ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::flock(folderFd, LOCK_EX) != 0) {
        failure_ = QStringLiteral("cannot lock the folder %1 (%2)").arg(folder_, ErrnoText());
        if (folderFd >= 0)
            ::close(folderFd);
        return -1;
    }
    fd = OpenUsableFile(path);
    if (fd < 0) {
        if (const std::optional<QString> done = LockFilePath::Clear(lockPath))
            std::fprintf(stderr, "vellumory: %s\n", qPrintable(*done));
        fd = OpenUsableFile(path);
        if (fd < 0)
            failure_ =
                QStringLiteral("cannot use %1 as a lock file (%2)").arg(lockPath, ErrnoText());
    }
    ::close(folderFd);
    return fd;
}

QString SingleInstance::AdvertisedSocket() const
{
    char buffer[4096];
    const ssize_t length = ::pread(lockFd_, buffer, sizeof buffer, 0);
    if (length <= 0)
        return {};
    return QFile::decodeName(QByteArray(buffer, length).trimmed());
}

QString SingleInstance::RuntimeSocket() const
{
    const QString runtime = PrivateRuntimeFolder();
    if (runtime.isEmpty())
        return {};
    const QByteArray hash =
        QCryptographicHash::hash(folder_.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(runtime).filePath(
        QStringLiteral("vellumory-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(hash)));
}

bool SingleInstance::AskRunningInstance(const QString& socketPath)
{
    if (socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kStepTimeoutMs) || !PeerIsThisUser(socket.socketDescriptor()))
        return false;
    socket.write(kReopen);
    if (!socket.waitForBytesWritten(kStepTimeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kStepTimeoutMs))
            return false;
    }
    return socket.readLine() == kDone;
}

void SingleInstance::Listen()
{
    lockWatcher_.addPath(QDir(folder_).filePath(LockFileName));
    // Launches that find the lock held read this file for the socket: none until it listens.
    Advertise({});
    if (const QString path = RuntimeSocket(); !path.isEmpty()) {
        // This process holds the lock, so a socket of this name is left from an ended instance.
        RemoveStaleSocket(path);
        if (server_.listen(path)) {
            Advertise(path);
            return;
        }
    }
    // A fresh folder of an unguessable name that only this user can enter.
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/vellumory-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return;
    privateSocketFolder_ = QFile::decodeName(folder);
    const QString path = privateSocketFolder_ + QStringLiteral("/socket");
    if (server_.listen(path))
        Advertise(path);
}

void SingleInstance::KeepLockFile()
{
    const QString lockPath = QDir(folder_).filePath(LockFileName);
    struct stat held;
    struct stat named;
    if (::fstat(lockFd_, &held) == 0 && ::stat(QFile::encodeName(lockPath), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return;
    // The whole folder may have gone: it is made again as the note store makes it.
    ::mkdir(QFile::encodeName(folder_).constData(), 0700);
    const int previous = std::exchange(lockFd_, -1);
    if (TakeLock() == Lock::Held) {
        ::close(previous);
        Advertise(server_.fullServerName());
    } else {
        std::fprintf(
            stderr, "vellumory: %s is gone and could not be taken again%s\n", qPrintable(lockPath),
            qPrintable(failure_.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(failure_)));
        if (lockFd_ >= 0)
            ::close(lockFd_);
        lockFd_ = previous;
    }
    // The watch followed the file that had the name.
    lockWatcher_.removePath(lockPath);
    lockWatcher_.addPath(lockPath);
}

void SingleInstance::Advertise(const QString& socketPath)
{
    if (::ftruncate(lockFd_, 0) != 0 || socketPath.isEmpty())
        return;
    const QByteArray line = QFile::encodeName(socketPath) + '\n';
    [[maybe_unused]] const auto written =
        ::pwrite(lockFd_, line.constData(), size_t(line.size()), 0);
}

void SingleInstance::Accept(QLocalSocket* client)
{
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    if (!PeerIsThisUser(client->socketDescriptor())) {
        client->abort();
        client->deleteLater();
        return;
    }
    QTimer::singleShot(kIdleTimeoutMs, client, [client] { client->abort(); });
    connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (client->bytesAvailable() > kMaxRequest) {
            client->abort();
            return;
        }
        if (!client->canReadLine())
            return;
        if (client->readLine() == kReopen) {
            Q_EMIT ReopenRequested();
            client->write(kDone);
        }
        client->disconnectFromServer();
    });
}

} // namespace Vellumory::Platform
