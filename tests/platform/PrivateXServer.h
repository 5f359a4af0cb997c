#pragma once

// A private X server for tests of the X11 code. Qt chooses its platform once per process, and
// the test programs run offscreen, so such a test runs its checks in a fresh copy of the test
// program (a "threadsafe" death test) whose QApplication connects through xcb to an Xvfb of its
// own. The parent starts Xvfb on a free display and points the child at it; in the child the
// object only reports that the server is there.

#include "support/FreshProcess.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace Vellumory::Testing {

class PrivateXServer
{
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // False when Xvfb is not installed or did not start; the test then skips.
    bool Available() const { return available_; }

private:
    bool available_ = false;
    std::unique_ptr<QProcess> server_;
    std::optional<QByteArray> savedPlatform_;
    std::optional<QByteArray> savedDisplay_;
};

// Starts a program on the private display and ends it, by its own id, when it goes out of scope.
class XClient
{
public:
    XClient(const QString& program, const QStringList& arguments);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    qint64 ProcessId() const { return process_.processId(); }
    void Kill();

private:
    QProcess process_;
};

// Runs a program on the private display to its end; true when it succeeded.
bool RunX(const QString& program, const QStringList& arguments);

} // namespace Vellumory::Testing
