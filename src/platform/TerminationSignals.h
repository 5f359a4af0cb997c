#pragma once

#include <QObject>

namespace Vellumory::Platform {

// Turns SIGTERM, SIGINT and SIGHUP (the terminal or the session going away) into a Qt signal on the
// main thread, so that they take the same quit path as the Quit action. Qt has no portable hook for
// POSIX signals, so this uses the usual self-pipe: the handler only writes a byte, and a socket
// notifier reads it on the main loop.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void TerminationRequested();
};

} // namespace Vellumory::Platform
