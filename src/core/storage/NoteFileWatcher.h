#pragma once

// Tells its owner, without polling, that the note file may have been changed on disk: it
// watches the note file and its folder (another program may write the file in place or rename a
// new one over it), or while the folder is missing the nearest folder above it, to see it come
// back, and calls back once they have been quiet for a moment, so that a file written in several
// steps is looked at when it is complete. Whether anything changed is for the note store to say
// (SaveNoteService::ReloadChangedNote); the store's own saves are noticed too.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

namespace Vellumory::Core::Storage {

class NoteFileWatcher : public QObject
{
public:
    // How long the file and its folder stay quiet before touched is called.
    static constexpr std::chrono::milliseconds SettleDelay{200};

    // Watches notePath and its folder, which exist or not, and calls touched on parent's thread.
    NoteFileWatcher(const QString& notePath, std::function<void()> touched, QObject* parent);

private:
    // Watches the file and the nearest folder of its path that exists, again where a rename or
    // a removal ended or moved their watch.
    void Watch();

    const QString note_;
    const QString folder_;
    const std::function<void()> touched_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

} // namespace Vellumory::Core::Storage
