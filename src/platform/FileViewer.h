#pragma once

// Reveals a file in the desktop's file manager: asks the file manager over D-Bus
// (org.freedesktop.FileManager1.ShowItems) to show the file's folder with the file selected, and
// where none answers, opens the folder in whatever handles folders. Never waits for either.

#include <QDBusConnection>
#include <QString>
#include <QUrl>
#include <functional>

namespace Vellumory::Platform {

class FileViewer
{
public:
    using FolderOpener = std::function<void(const QUrl&)>;

    // By default: the session bus, and folders opened through the desktop's URL handler.
    FileViewer();
    FileViewer(const QDBusConnection& bus, FolderOpener openFolder);

    // Whether the file exists is not looked at.
    void ActivateSelecting(const QString& filePath) const;

private:
    QDBusConnection bus_;
    FolderOpener openFolder_;
};

} // namespace Vellumory::Platform
