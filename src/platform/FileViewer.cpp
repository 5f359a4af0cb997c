/*
 * Reveals a file by asking the file manager over D-Bus to show it, with the file's absolute URL.
 * When the bus is not connected, or the call answers with an error, it opens the file's folder
 * through the opener instead. The call never blocks: a watcher runs the fallback when the reply
 * comes and then deletes itself.
 */
#include "platform/FileViewer.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace Vellumory::Platform {

FileViewer::FileViewer()
    : FileViewer(QDBusConnection::sessionBus(),
                 [](const QUrl& url) { QDesktopServices::openUrl(url); })
{}

FileViewer::FileViewer(const QDBusConnection& bus, FolderOpener openFolder)
    : bus_(bus), openFolder_(std::move(openFolder))
{}

void FileViewer::ActivateSelecting(const QString& filePath) const
{
    const QFileInfo file(filePath);
    const QUrl folder = QUrl::fromLocalFile(file.absolutePath());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The items, then the startup notification id, which there is none of.
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();

    // Without a bus there is nobody to ask.
    if (!bus_.isConnected()) {
        openFolder_(folder);
        return;
    }
    const QDBusPendingCall pending = bus_.asyncCall(call);
    // No parent owns the watcher; deleteLater in its handler frees it.
    auto* watcher = new QDBusPendingCallWatcher(pending);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, folder, openFolder = openFolder_] {
                         if (watcher->isError())
                             openFolder(folder);
                         watcher->deleteLater();
                     });
}

} // namespace Vellumory::Platform
