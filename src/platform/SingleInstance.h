#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace Vellumory::Platform {

// Keeps one running instance, and so one writer, per note folder. A lock on a file in that
// folder, held for the life of the process, decides which launch runs; the kernel lets it go
// when the process ends, however it ends. The running instance listens on a local socket in a
// folder only its user can enter and writes the socket's path into the lock file; a later launch
// reads it there, asks the instance to reopen and exits. Both ends talk only to a peer of the
// same user. A launch that can neither hold the lock nor reach its holder does not run.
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
    bool AskRunningInstance();
    void Listen();
    void Advertise(const QString& socketPath);
    void Accept(class QLocalSocket* client);

    QString folder_;
    int lockFd_ = -1;
    QString failure_;
    QString privateSocketFolder_;
    QLocalServer server_;
};

} // namespace Vellumory::Platform
