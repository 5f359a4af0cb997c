#include "core/storage/SaveNoteService.h"
#include "desktop/AppDelegate.h"
#include "desktop/CommandLine.h"
#include "platform/Application.h"
#include "platform/ExitDeadline.h"
#include "platform/LargeAllocations.h"
#include "platform/QtMessages.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/UserNotifications.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QIcon>
#include <cstdio>

using namespace Vellumory;

namespace {

// The arguments after the program's name.
QStringList Arguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int Print(const Desktop::CommandLine::Answer& answer)
{
    std::fputs(qPrintable(answer.Output), stdout);
    std::fputs(qPrintable(answer.Error), stderr);
    return answer.ExitStatus;
}

} // namespace

int main(int argc, char** argv)
{
    // --help and --version need no display, and start or raise no window.
    if (const auto answer = Desktop::CommandLine::AnswerBeforeStart(Arguments(argc, argv)))
        return Print(*answer);

    Platform::LargeAllocations::ReturnToSystemWhenFreed();
    Platform::QtMessages::Install();
    QApplication app(argc, argv);
    // Qt has taken its own options out of the arguments.
    if (const auto answer = Desktop::CommandLine::AnswerToLeftOver(Arguments(argc, argv)))
        return Print(*answer);
    QApplication::setApplicationName(QStringLiteral("Vellumory"));
    QApplication::setApplicationVersion(QStringLiteral(VELLUMORY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("vellumory"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vellumory.svg")));

    // One instance, and so one writer, per note folder: a second launch hands over to the running
    // one, like a click on a dock icon, and ends; one that can do neither says why and fails.
    Core::Storage::SaveNoteService::EnsureDirectory();
    Platform::SingleInstance instance(
        QFileInfo(Core::Storage::SaveNoteService::FilePath()).absolutePath());
    switch (instance.HandOffToRunningInstance()) {
    case Platform::SingleInstance::Launch::Run:
        break;
    case Platform::SingleInstance::Launch::HandedOver:
        return 0;
    case Platform::SingleInstance::Launch::Failed:
        std::fprintf(stderr, "vellumory: not started: %s\n", qPrintable(instance.FailureReason()));
        return 1;
    }

    Platform::Application& application = Platform::Application::Instance();
    // The notification centre keeps reminders that wait for their time beside the note.
    Platform::UserNotifications notifications(
        QFileInfo(Core::Storage::SaveNoteService::FilePath()).absolutePath() +
            QStringLiteral("/pending-notifications.json"),
        QDBusConnection::sessionBus(), [&application] { return application.IsActive(); });
    Desktop::AppDelegate delegate;
    application.SetDelegate(&delegate);
    QObject::connect(&instance, &Platform::SingleInstance::ReopenRequested, &application,
                     &Platform::Application::Reopen);
    Platform::TerminationSignals signals;
    QObject::connect(&signals, &Platform::TerminationSignals::TerminationRequested, &application,
                     &Platform::Application::Terminate);
    const int status = application.Run();
    application.SetDelegate(nullptr);
    // The note and the preferences are written by now: the rest is teardown, which may not wait
    // for long.
    Platform::ExitDeadline::Start(status, std::chrono::milliseconds(500));
    return status;
}
