/*
 * Starts Xvfb in the parent test process and points the QT_QPA_PLATFORM and DISPLAY variables at
 * it, so that a child test process started later inherits them. The child recognises itself by the
 * marker variable and only reports the server as available. The destructor of the parent's object
 * puts the saved variables back and kills the server. XClient and RunX start their programs
 * through Tie, just as the server is.
 */
#include "PrivateXServer.h"

#include <QStandardPaths>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace Vellumory::Testing {

namespace {

// Set in the parent only after the server is up, so a child started afterwards finds it.
constexpr char ChildMarker[] = "VELLUMORY_TEST_PRIVATE_X_SERVER";
constexpr int StartTimeoutMs = 20000;

// Keeps an unset variable (nullopt) apart from a set one, so that Restore can unset it instead of
// setting it empty.
std::optional<QByteArray> Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional(QByteArray(value)) : std::nullopt;
}

void Restore(const char* name, const std::optional<QByteArray>& value)
{
    if (value) {
        setenv(name, value->constData(), 1);
    } else {
        unsetenv(name);
    }
}

// Every program a test starts ends with the process that started it and keeps none of its
// other files open, so a failing child can neither leave programs running nor keep the death
// test's pipe open.
void Tie(QProcess& process)
{
    // The modifier runs in the child after fork and before exec.
    process.setChildProcessModifier([] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Marks descriptors 3 and above close-on-exec instead of closing them, so they disappear
        // when the program is executed.
        close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
    });
}

} // namespace

PrivateXServer::PrivateXServer()
{
    if (std::getenv(ChildMarker)) {
        available_ = true;
        return;
    }
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    // Without Xvfb, available_ stays false and the environment is left as it was.
    if (xvfb.isEmpty()) {
        return;
    }
    // With -displayfd the server picks a free display itself and writes its number.
    server_ = std::make_unique<QProcess>();
    server_->setProcessChannelMode(QProcess::SeparateChannels);
    // Stderr is discarded, so stdout carries only the display number.
    server_->setStandardErrorFile(QProcess::nullDevice());
    Tie(*server_);
    server_->start(xvfb,
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1024x768x24")});
    QByteArray number;
    // Reads until a whole line has arrived. Each wait may take up to 20 seconds, and a failed wait
    // ends the loop with whatever was read.
    while (!number.contains('\n') && server_->waitForReadyRead(StartTimeoutMs)) {
        number += server_->readAllStandardOutput();
    }
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    // Without a number the environment is left untouched and available_ stays false, but the
    // destructor still kills the started server.
    if (!ok) {
        return;
    }
    // Saved before they are overwritten, so the destructor can restore them.
    savedPlatform_ = Environment("QT_QPA_PLATFORM");
    savedDisplay_ = Environment("DISPLAY");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // A display number of 99 becomes ":99".
    setenv("DISPLAY", QByteArray(":" + QByteArray::number(display)).constData(), 1);
    setenv(ChildMarker, "1", 1);
    available_ = true;
}

PrivateXServer::~PrivateXServer()
{
    // Covers both the child and a parent that found no Xvfb, because neither started a server.
    if (!server_) {
        return;
    }
    // Only the parent that set the variables restores them.
    if (available_) {
        Restore("QT_QPA_PLATFORM", savedPlatform_);
        Restore("DISPLAY", savedDisplay_);
        unsetenv(ChildMarker);
    }
    server_->kill();
    server_->waitForFinished();
}

XClient::XClient(const QString& program, const QStringList& arguments)
{
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    Tie(process_);
    process_.start(program, arguments);
    // Waits only for the start; the program keeps running until Kill or the destructor.
    process_.waitForStarted();
}

XClient::~XClient()
{
    Kill();
}

void XClient::Kill()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

bool RunX(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    Tie(process);
    process.start(program, arguments);
    // True only for a normal exit with code 0. A crash, or a waitForFinished that times out at its
    // default 30 seconds, gives false.
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace Vellumory::Testing
