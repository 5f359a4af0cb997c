#include "core/storage/SaveNoteService.h"

#include "core/storage/AtomicFileWriter.h"
#include "core/storage/BackgroundTasks.h"
#include "core/storage/CancellableGate.h"
#include "core/storage/NoteCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace Vellumory::Core::Storage {

const QString SaveNoteService::WelcomeText = QStringLiteral(
    "Welcome to Vellumory \U0001F44B\n"
    "\n"
    "Press Command + Option + N to show or hide this window from anywhere.\n"
    "\n"
    "Click the \U0001F514 on the top right to set a reminder for anything you write.\n"
    "\n"
    "Click the Themes menu in the top bar to choose your perfect look \U0001F3A8.\n"
    "\n"
    "Start typing to replace this message \u2014 your note saves automatically.\n");

namespace {

// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or relative, as the XDG base
// directory rules say.
QString DataHome()
{
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    return QDir::isAbsolutePath(configured) ? configured
                                            : QDir::homePath() + QStringLiteral("/.local/share");
}

// The store's state, set up on first use. Background saves use only the encoded paths and POSIX
// or standard calls, none of Qt's process-wide objects, so that they can still end safely while
// the process exits.
struct Store
{
    const QString FilePath = QDir::cleanPath(DataHome() + QStringLiteral("/Vellumory/note.md"));
    const QByteArray NotePath = QFile::encodeName(FilePath);
    const QByteArray TempPath = NotePath + ".tmp";
    const QByteArray Folder = QFile::encodeName(QFileInfo(FilePath).path());

    CancellableGate WriteGate;
    std::mutex PendingLock;
    std::stop_source PendingSave{std::nostopstate};

    // Set by a Load that found something at the note's path without reading it.
    std::atomic<bool> KeepAside = false;

    // Last, so it is destroyed first: at exit every background save is stopped and joined while
    // the state it uses still stands.
    BackgroundTasks Tasks;
};

Store& TheStore()
{
    static Store store;
    return store;
}

// Releases WriteGate when the scope that took it ends.
struct GateHold
{
    CancellableGate& Gate;
    ~GateHold() { Gate.Release(); }
};

bool EnsureDirectory(const Store& store)
{
    std::error_code failure;
    std::filesystem::create_directories(store.Folder.toStdString(), failure);
    return !failure;
}

// Moves what stands at the note's path to the first free one of note.md.unreadable,
// note.md.unreadable-2, ... Returns true once nothing stands there any more.
bool MoveAside(const Store& store)
{
    for (int number = 1;; ++number) {
        QByteArray aside = store.NotePath + ".unreadable";
        if (number > 1)
            aside += '-' + QByteArray::number(number);
        struct stat existing;
        if (::lstat(aside.constData(), &existing) == 0)
            continue;
        if (errno != ENOENT)
            return false;
        return ::rename(store.NotePath.constData(), aside.constData()) == 0 || errno == ENOENT;
    }
}

// The save itself, run while holding WriteGate: the folder, the temporary file, then the rename
// over the note. A stop request ends it before the rename and leaves the note file untouched.
void WriteNote(Store& store, const QString& text, std::stop_token token)
{
    if (!EnsureDirectory(store) || token.stop_requested())
        return;
    if (!AtomicFileWriter::WriteTemporary(store.TempPath, NoteCodec::Encode(text), token))
        return;
    if (store.KeepAside) {
        if (!MoveAside(store))
            return;
        store.KeepAside = false;
    }
    AtomicFileWriter::Replace(store.TempPath, store.NotePath);
}

// The serialised background save: waits for WriteGate, a wait that token cancels, then writes.
void SaveAsync(Store& store, const QString& text, std::stop_token token)
{
    if (!store.WriteGate.Acquire(token))
        return;
    const GateHold hold{store.WriteGate};
    WriteNote(store, text, token);
}

// Waits out DebounceDelay; false when the save was cancelled meanwhile.
bool WaitOutDelay(std::stop_token token)
{
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait_for(lock, token, SaveNoteService::DebounceDelay, [] { return false; });
    return !token.stop_requested();
}

} // namespace

const QString& SaveNoteService::FilePath()
{
    return TheStore().FilePath;
}

bool SaveNoteService::NoteFileExists()
{
    const QFileInfo note(FilePath());
    return note.exists() && !note.isDir();
}

QString SaveNoteService::Load()
{
    Store& store = TheStore();
    const QFileInfo note(store.FilePath);
    store.KeepAside = note.exists();
    if (!note.exists() || note.isDir())
        return WelcomeText;
    // Only a regular file is read: a pipe, socket or device there could block or never end.
    if (!note.isFile())
        return {};
    QFile file(store.FilePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    store.KeepAside = false;
    return NoteCodec::Decode(bytes);
}

void SaveNoteService::SaveDebounced(const QString& text)
{
    Store& store = TheStore();
    std::stop_source started = store.Tasks.Start([&store, text](std::stop_token token) {
        if (WaitOutDelay(token))
            SaveAsync(store, text, token);
    });
    std::stop_source previous{std::nostopstate};
    {
        std::lock_guard lock(store.PendingLock);
        previous = std::exchange(store.PendingSave, std::move(started));
    }
    previous.request_stop();
}

void SaveNoteService::SaveImmediate(const QString& text)
{
    Store& store = TheStore();
    // A background save past its delay would otherwise write or rename the same temporary file
    // alongside this one: it is cancelled, and one already renaming is waited for at the gate.
    std::stop_source pending{std::nostopstate};
    {
        std::lock_guard lock(store.PendingLock);
        pending = store.PendingSave;
    }
    pending.request_stop();
    store.WriteGate.Acquire({});
    const GateHold hold{store.WriteGate};
    WriteNote(store, text, {});
}

} // namespace Vellumory::Core::Storage
