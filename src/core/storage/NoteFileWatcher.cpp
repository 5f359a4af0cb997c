#include "core/storage/NoteFileWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace Vellumory::Core::Storage {

NoteFileWatcher::NoteFileWatcher(const QString& notePath, std::function<void()> touched,
                                 QObject* parent)
    : QObject(parent), note_(notePath), folder_(QFileInfo(notePath).path()),
      touched_(std::move(touched))
{
    settle_.setSingleShot(true);
    settle_.setInterval(SettleDelay);
    connect(&settle_, &QTimer::timeout, this, [this] {
        Watch();
        touched_();
    });
    const auto changed = [this] { settle_.start(); };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    Watch();
}

void NoteFileWatcher::Watch()
{
    // The folder's watch sees files come, go and be renamed; the file's sees writes in place.
    QDir folder(folder_);
    while (!folder.exists() && !folder.isRoot())
        folder.setPath(QFileInfo(folder.path()).path());
    const QString watched = folder.path();
    for (const QString& other : watcher_.directories()) {
        if (other != watched)
            watcher_.removePath(other);
    }
    if (!watcher_.directories().contains(watched))
        watcher_.addPath(watched);
    // A file renamed over the note keeps no watch of the one it replaced.
    if (watcher_.files().contains(note_))
        watcher_.removePath(note_);
    if (QFileInfo(note_).isFile())
        watcher_.addPath(note_);
}

} // namespace Vellumory::Core::Storage
