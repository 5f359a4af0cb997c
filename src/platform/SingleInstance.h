#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace Vellumory::Platform {

// Keeps one running instance per user and note folder. The first instance listens on a local
// socket only its user can reach; a later launch connects to it, asks it to reopen and exits.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // key names the instance; launches with the same key share one running instance.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);

    // True when another instance answered and was asked to reopen: this process should exit.
    // Otherwise this process becomes the running instance.
    bool HandOffToRunningInstance();

Q_SIGNALS:
    void ReopenRequested();

private:
    QString socketName_;
    QLocalServer server_;
};

} // namespace Vellumory::Platform
