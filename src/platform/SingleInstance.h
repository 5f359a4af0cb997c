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
// same user.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // folder is the note folder; it must exist.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another instance holds the folder: it was asked to reopen (when it answered
    // within a few seconds) and this process should exit. Otherwise, also when the instance that
    // held the folder ended meanwhile, this process becomes the running instance.
    bool HandOffToRunningInstance();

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
    bool AskRunningInstance();
    void Listen();
    void Advertise(const QString& socketPath);
    void Accept(class QLocalSocket* client);

    QString folder_;
    int lockFd_ = -1;
    QString privateSocketFolder_;
    QLocalServer server_;
};

} // namespace Vellumory::Platform
