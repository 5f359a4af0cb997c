#pragma once

#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace Vellumory::Platform {

// Keeps one running instance, and so one writer, per note folder. A lock on a file in that
// folder, held for the life of the process, decides which launch runs; the kernel lets it go
// when the process ends, however it ends. The running instance listens on a local socket in a
// folder only its user can enter, named after the note folder in the runtime folder when there
// is one, and writes the socket's path into the lock file. A later launch first asks the
// instance at that name to reopen, then tries the lock and the socket the lock file names; when
// one answers it exits. Both ends talk only to a peer of the same user. A launch that can
// neither hold the lock nor reach its holder does not run. A running instance whose lock file is
// removed (or its whole folder) makes it again and takes it.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // folder is the note folder; it must exist.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Launch
    {
        // This process holds the folder and becomes the running instance; also when the
        // instance that held it ended meanwhile.
        Run,
        // Another instance holds the folder and was asked to reopen: this process should exit.
        HandedOver,
        // The lock could not be taken, or its holder did not answer within a few seconds: this
        // process must not write the note and should exit with a failure; FailureReason says why.
        Failed,
    };
    Launch HandOffToRunningInstance();

    // Why the last hand-off failed, as a sentence for standard error.
    const QString& FailureReason() const { return failure_; }

    // The lock file's name in the note folder.
    static const QString LockFileName;

Q_SIGNALS:
    void ReopenRequested();

private:
    enum class Lock
    {
        Held,
        HeldElsewhere,
        Unavailable,
    };
    Lock TakeLock();
    int OpenLockFile();
    // Asks the instance listening at socketPath to reopen; whether it did.
    static bool AskRunningInstance(const QString& socketPath);
    // The socket the lock file names.
    QString AdvertisedSocket() const;
    // The socket's name in the runtime folder, or none when there is no private one.
    QString RuntimeSocket() const;
    void Listen();
    // Makes the lock file again, and takes it, once the one this process holds has no name left.
    void KeepLockFile();
    void Advertise(const QString& socketPath);
    void Accept(class QLocalSocket* client);

    QString folder_;
    int lockFd_ = -1;
    QString failure_;
    QString privateSocketFolder_;
    QLocalServer server_;
    QFileSystemWatcher lockWatcher_;
};

} // namespace Vellumory::Platform
