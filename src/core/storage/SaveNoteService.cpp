#include "core/storage/SaveNoteService.h"

#include "core/storage/AtomicFileWriter.h"
#include "core/storage/CancellableGate.h"
#include "core/storage/NoteCodec.h"
#include "core/storage/PrivateFolder.h"
#include "core/storage/SaveWorker.h"
#include "core/storage/XdgFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Vellumory::Core::Storage {

const QString SaveNoteService::WelcomeText = QStringLiteral(
    "Welcome to Vellumory \U0001F44B\n"
    "\n"
    "Press Ctrl + Alt + N to show or hide this window from anywhere.\n"
    "\n"
    "Click the \U0001F514 on the top right to set a reminder for anything you write.\n"
    "\n"
    "Click the Themes menu in the top bar to choose your perfect look \U0001F3A8.\n"
    "\n"
    "Start typing to replace this message \u2014 your note saves automatically.\n");

namespace {

// Tells one state of a regular file apart from another: its inode, and its size and time of
// modification, which a rename leaves as they are.
struct FileIdentity
{
    dev_t Device;
    ino_t Inode;
    off_t Size;
    timespec Modified;

    // The identity of the regular file that path leads to, or none when there is none.
    static std::optional<FileIdentity> Of(const QByteArray& path)
    {
        struct stat info
        {};
        if (::stat(path.constData(), &info) != 0)
            return std::nullopt;
        return From(info);
    }

    // The identity of the open file fd.
    static std::optional<FileIdentity> OfOpen(int fd)
    {
        struct stat info
        {};
        if (::fstat(fd, &info) != 0)
            return std::nullopt;
        return From(info);
    }

    bool operator==(const FileIdentity& other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size &&
               Modified.tv_sec == other.Modified.tv_sec &&
               Modified.tv_nsec == other.Modified.tv_nsec;
    }

private:
    static std::optional<FileIdentity> From(const struct stat& info)
    {
        if (!S_ISREG(info.st_mode))
            return std::nullopt;
        return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    }
};

// What the editor held as the last Load left it.
enum class Loaded
{
    // The note file's text, read as it stands.
    AsItStands,
    // The welcome text: there was no note file.
    Welcome,
    // A text that is not the file's: it could not be read as it stands.
    Otherwise,
};

// The store's state, set up on first use. Background saves use only the encoded paths and POSIX
// or standard calls, none of Qt's process-wide objects, so that they can still end safely while
// the process exits.
struct Store
{
    const QString FilePath =
        QDir::cleanPath(XdgFolder::Path("XDG_DATA_HOME", QStringLiteral(".local/share")) +
                        QStringLiteral("/Vellumory/note.md"));
    const QByteArray NotePath = QFile::encodeName(FilePath);
    const QByteArray Folder = QFile::encodeName(QFileInfo(FilePath).path());

    CancellableGate WriteGate;

    // Set by a Load that found something at the note's path without reading it as it stands.
    std::atomic<bool> KeepAside = false;
    std::atomic<Loaded> LoadedAs = Loaded::Welcome;
    // Set by the first change after a Load.
    std::atomic<bool> ChangedSinceLoad = false;

    // Told how each background save went; guarded by ObserverLock.
    std::mutex ObserverLock;
    std::function<void(const PathError&)> Observer;

    // The debounce of SaveDebounced with a text reader: a timer and the reading it starts, both
    // owned by the reader's owner, on its thread's event loop.
    QPointer<QTimer> DebounceTimer;
    QPointer<PiecewiseReading> Reading;
    std::function<PiecewiseReading::PieceReader()> ReadText;
    // Set by a change, cleared once the text of the latest change has been handed to the worker.
    std::atomic<bool> ChangePending = false;
    // When the oldest change that no reading has taken yet was made; none when there is none.
    std::optional<std::chrono::steady_clock::time_point> WaitingSince;

    // The note file as the store last read or wrote it, or none when there was none; unknown
    // (Looked unset) until the first Load or save. Guarded by KnownLock, which a save holds
    // from its look at the note's path to its rename, so that no look comes in between.
    std::mutex KnownLock;
    bool Looked = false;
    std::optional<FileIdentity> Known;

    // Started by the first debounced save, so that a process that never schedules one (or
    // forks before) has no thread of the store. Last, so it is destroyed first: at exit its
    // save is stopped and joined while the state it uses still stands.
    std::once_flag WorkerStarted;
    std::unique_ptr<SaveWorker> Worker;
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

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

// The file a symbolic link at notePath leads to, through every link after it. A link that
// loops gives notePath.
QByteArray LinkTarget(const QByteArray& notePath)
{
    // A kernel follows at most 40 links in a path.
    constexpr int MaxLinks = 40;
    QByteArray path = notePath;
    for (int link = 0; link < MaxLinks; ++link) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length < 0)
            return path;
        const QByteArray next(target, length);
        path = next.startsWith('/') ? next : path.left(path.lastIndexOf('/') + 1) + next;
    }
    return notePath;
}

// Where a save puts the note. Only a regular file is ever replaced: the note's own, or the one
// a link at the note's path leads to, which is replaced in its own folder and keeps its mode
// while the link stays. Anything else at the note's path (a link to something other than a
// regular file included) is moved aside, never what a link leads to.
struct Destination
{
    // The path the new file is renamed to.
    QByteArray Path;
    // Set when Path is where a link at the note's path leads: the permission bits the new file
    // gets there.
    std::optional<mode_t> LinkedMode;
    // Whether what stands at the note's path is moved aside first.
    bool KeepAside = false;
};

Destination ChooseDestination(const QByteArray& notePath, bool keepAside)
{
    struct stat status;
    if (::lstat(notePath.constData(), &status) != 0)
        return {notePath, std::nullopt, false};
    if (!S_ISLNK(status.st_mode))
        return {notePath, std::nullopt, keepAside || !S_ISREG(status.st_mode)};
    if (keepAside)
        return {notePath, std::nullopt, true};
    if (::stat(notePath.constData(), &status) == 0) {
        if (S_ISREG(status.st_mode))
            return {LinkTarget(notePath), mode_t(status.st_mode & 07777), false};
        return {notePath, std::nullopt, true};
    }
    // A link to nothing yet: the note is made where it leads.
    if (errno == ENOENT)
        return {LinkTarget(notePath), mode_t(0600), false};
    return {notePath, std::nullopt, true};
}

// Moves what stands at path to the first free one of path + suffix, then -2, -3, ... after it,
// and tells standard error where it went and why (what follows path in the sentence).
PathError MoveAside(const QByteArray& path, const char* suffix, const char* why)
{
    for (int number = 1;; ++number) {
        QByteArray aside = path + suffix;
        if (number > 1)
            aside += '-' + QByteArray::number(number);
        struct stat existing;
        if (::lstat(aside.constData(), &existing) == 0)
            continue;
        if (errno != ENOENT)
            return {LastError(), aside};
        if (::rename(path.constData(), aside.constData()) != 0)
            return errno == ENOENT ? PathError() : PathError{LastError(), path};
        // Written directly: the store needs nothing of Qt's to tell it.
        std::fprintf(stderr, "Vellumory: %s %s; it was kept as %s.\n", path.constData(), why,
                     aside.constData());
        std::fflush(stderr);
        return {};
    }
}

// Whether another program has written or replaced the note file since the store last read or
// wrote it. Called holding KnownLock.
bool ChangedElsewhere(const Store& store)
{
    if (!store.Looked)
        return false;
    const std::optional<FileIdentity> current = FileIdentity::Of(store.NotePath);
    return current && current != store.Known;
}

void SetKnown(Store& store, std::optional<FileIdentity> identity)
{
    const std::lock_guard lock(store.KnownLock);
    store.Looked = true;
    store.Known = identity;
}

// The save itself, run while holding WriteGate: the folder, a temporary file of a new name,
// then the rename over the note, after what stands there has been kept aside if need be. A stop
// request ends it before the rename and leaves the note file untouched.
PathError WriteNote(Store& store, const QString& text, const std::stop_token& token)
{
    if (const std::error_code failure = SaveNoteService::EnsureDirectory())
        return {failure, store.Folder};
    if (token.stop_requested())
        return {std::make_error_code(std::errc::operation_canceled), {}};
    const Destination destination = ChooseDestination(store.NotePath, store.KeepAside);
    const AtomicFileWriter::Fresh written = AtomicFileWriter::WriteFreshTemporary(
        destination.Path, NoteCodec::Encode(text), destination.LinkedMode.value_or(0600), token);
    if (written.Failure)
        return written.Failure;
    // The rename keeps the file's inode, size and time of modification.
    const std::optional<FileIdentity> identity = FileIdentity::Of(written.Path);
    const std::lock_guard lock(store.KnownLock);
    PathError failure;
    if (destination.KeepAside)
        failure = MoveAside(store.NotePath, ".unreadable", "could not be read as a note");
    else if (ChangedElsewhere(store))
        failure = MoveAside(destination.Path, ".conflict",
                            "was changed by another program while the window held unsaved edits");
    if (failure) {
        ::unlink(written.Path.constData());
        return failure;
    }
    store.KeepAside = false;
    failure = AtomicFileWriter::Replace(written.Path, destination.Path);
    if (!failure) {
        store.Looked = true;
        store.Known = identity;
    }
    return failure;
}

// The serialised background save: waits for WriteGate, a wait that token cancels, then writes.
std::error_code SaveAsync(Store& store, const QString& text, const std::stop_token& token)
{
    if (!store.WriteGate.Acquire(token))
        return std::make_error_code(std::errc::operation_canceled);
    const GateHold hold{store.WriteGate};
    const PathError failure = WriteNote(store, text, token);
    if (failure.Code != std::errc::operation_canceled) {
        const std::lock_guard lock(store.ObserverLock);
        if (store.Observer)
            store.Observer(failure);
    }
    return failure.Code;
}

// Whether no change of the text waits to be saved: the latest one has been written, or there
// was none since Load read the note file as it stands. With welcomeIsNobodys, also the welcome
// text, unchanged, counts as nothing to save.
bool NoChangeWaiting(Store& store, bool welcomeIsNobodys)
{
    if (store.ChangePending)
        return false;
    if (store.ChangedSinceLoad)
        return store.Worker && store.Worker->WroteLatest();
    return store.LoadedAs == Loaded::AsItStands ||
           (welcomeIsNobodys && store.LoadedAs == Loaded::Welcome);
}

SaveWorker& Worker(Store& store)
{
    std::call_once(store.WorkerStarted, [&store] {
        store.Worker = std::make_unique<SaveWorker>(
            [&store](const QString& text, const std::stop_token& token) {
                return SaveAsync(store, text, token);
            },
            SaveNoteService::RetryDelay);
    });
    return *store.Worker;
}

// Starts taking the text of the changes not saved yet, unless a reading under way takes them.
void StartReading(Store& store)
{
    if (!store.ChangePending || store.Reading->IsReading())
        return;
    store.WaitingSince.reset();
    store.Reading->Start(store.ReadText(), [&store](QString text) {
        store.ChangePending = false;
        Worker(store).Schedule(std::move(text), SaveWorker::Clock::now());
    });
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
    store.ChangedSinceLoad = false;
    store.LoadedAs = Loaded::Otherwise;
    SetKnown(store, std::nullopt);
    if (!note.exists() || note.isDir()) {
        store.LoadedAs = Loaded::Welcome;
        return WelcomeText;
    }
    // Only a regular file is read: a pipe, socket or device there could block or never end.
    if (!note.isFile())
        return {};
    QFile file(store.FilePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Taken before the read, so that a write that comes during it counts as a later change.
    const std::optional<FileIdentity> identity = FileIdentity::OfOpen(file.handle());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    NoteCodec::Decoded decoded = NoteCodec::DecodeChecked(bytes);
    store.KeepAside = !decoded.Exact;
    if (decoded.Exact) {
        store.LoadedAs = Loaded::AsItStands;
        SetKnown(store, identity);
    }
    return std::move(decoded.Text);
}

std::optional<QString> SaveNoteService::ReloadChangedNote()
{
    Store& store = TheStore();
    // The welcome text is nobody's: a note file that turns up meanwhile takes its place.
    if (!NoChangeWaiting(store, true))
        return std::nullopt;
    {
        const std::lock_guard lock(store.KnownLock);
        if (!ChangedElsewhere(store))
            return std::nullopt;
    }
    return Load();
}

std::error_code SaveNoteService::EnsureDirectory()
{
    return PrivateFolder::Ensure(TheStore().Folder);
}

void SaveNoteService::SaveDebounced(const QString& text)
{
    Store& store = TheStore();
    store.ChangePending = false;
    store.ChangedSinceLoad = true;
    Worker(store).Schedule(text, SaveWorker::Clock::now() + DebounceDelay);
}

void SaveNoteService::SaveDebounced(QObject* owner,
                                    std::function<PiecewiseReading::PieceReader()> readText)
{
    Store& store = TheStore();
    store.ReadText = std::move(readText);
    store.ChangePending = true;
    store.ChangedSinceLoad = true;
    if (!store.DebounceTimer || store.DebounceTimer->parent() != owner) {
        delete store.DebounceTimer;
        delete store.Reading;
        store.Reading = new PiecewiseReading(owner);
        store.DebounceTimer = new QTimer(owner);
        store.DebounceTimer->setSingleShot(true);
        // A coarse timer may fire up to 5 % early; the quiet period is never cut short.
        store.DebounceTimer->setTimerType(Qt::PreciseTimer);
        store.DebounceTimer->setInterval(DebounceDelay);
        QObject::connect(store.DebounceTimer, &QTimer::timeout, store.DebounceTimer,
                         [&store] { StartReading(store); });
    }
    // The timer is idle only after a pause, or once a save at once has stopped it: nothing
    // waits from before then.
    const bool afterPause = !store.DebounceTimer->isActive();
    store.DebounceTimer->start();
    // A change made while the text is read is in the copy the reading hands over.
    if (store.Reading->IsReading())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!store.WaitingSince || afterPause)
        store.WaitingSince = now;
    if (now - *store.WaitingSince >= LongestWait)
        StartReading(store);
}

void SaveNoteService::ObserveBackgroundSaves(std::function<void(const PathError&)> observer)
{
    Store& store = TheStore();
    const std::lock_guard lock(store.ObserverLock);
    store.Observer = std::move(observer);
}

bool SaveNoteService::LatestChangeSaved()
{
    Store& store = TheStore();
    // The welcome text is not on disk until saved.
    return NoChangeWaiting(store, false) && FileIdentity::Of(store.NotePath);
}

PathError SaveNoteService::SaveImmediate(const QString& text)
{
    Store& store = TheStore();
    if (store.DebounceTimer && store.DebounceTimer->thread() == QThread::currentThread()) {
        store.DebounceTimer->stop();
        store.Reading->Stop();
    }
    // A background save past its delay would otherwise write or rename the same temporary file
    // alongside this one: it is cancelled, and one already renaming is waited for at the gate.
    if (store.Worker)
        store.Worker->Cancel();
    store.WriteGate.Acquire({});
    const GateHold hold{store.WriteGate};
    return WriteNote(store, text, {});
}

} // namespace Vellumory::Core::Storage
