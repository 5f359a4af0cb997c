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

// The store's state, set up on first use. Background saves use only the encoded paths and POSIX
// or standard calls, none of Qt's process-wide objects, so that they can still end safely while
// the process exits.
// Tells one state of a file apart from another: its inode, and its size and time of change.
struct FileIdentity
{
    dev_t Device;
    ino_t Inode;
    off_t Size;
    timespec Changed;

    // The identity of what path leads to, or none when nothing is there.
    static std::optional<FileIdentity> Of(const QByteArray& path)
    {
        struct stat info
        {};
        if (::stat(path.constData(), &info) != 0)
            return std::nullopt;
        return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_ctim};
    }

    bool operator==(const FileIdentity& other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size &&
               Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
    }
};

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

    // Told how each background save went; guarded by ObserverLock.
    std::mutex ObserverLock;
    std::function<void(const std::error_code&)> Observer;

    // The debounce of SaveDebounced with a text reader: a timer and the reading it starts, both
    // owned by the reader's owner, on its thread's event loop.
    QPointer<QTimer> DebounceTimer;
    QPointer<PiecewiseReading> Reading;
    std::function<PiecewiseReading::PieceReader()> ReadText;
    // Set by a change, cleared once the text of the latest change has been handed to the worker.
    std::atomic<bool> ChangePending = false;
    // When the oldest change that no reading has taken yet was made; none when there is none.
    std::optional<std::chrono::steady_clock::time_point> WaitingSince;

    // What the note's path led to right after the last background save wrote it; guarded by
    // WrittenLock. Something else there later (the file deleted, edited or replaced by another
    // program) means the note file no longer holds what was written.
    std::mutex WrittenLock;
    std::optional<FileIdentity> Written;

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

// Moves what stands at path to the first free one of path.unreadable, path.unreadable-2, ...
std::error_code MoveAside(const QByteArray& path)
{
    for (int number = 1;; ++number) {
        QByteArray aside = path + ".unreadable";
        if (number > 1)
            aside += '-' + QByteArray::number(number);
        struct stat existing;
        if (::lstat(aside.constData(), &existing) == 0)
            continue;
        if (errno != ENOENT)
            return LastError();
        if (::rename(path.constData(), aside.constData()) == 0 || errno == ENOENT)
            return {};
        return LastError();
    }
}

// The save itself, run while holding WriteGate: the folder, the temporary file, then the rename
// over the note. A stop request ends it before the rename and leaves the note file untouched.
std::error_code WriteNote(Store& store, const QString& text, const std::stop_token& token)
{
    if (const std::error_code failure = SaveNoteService::EnsureDirectory())
        return failure;
    if (token.stop_requested())
        return std::make_error_code(std::errc::operation_canceled);
    const Destination destination = ChooseDestination(store.NotePath, store.KeepAside);
    const QByteArray bytes = NoteCodec::Encode(text);
    QByteArray tempPath = store.NotePath + ".tmp";
    if (destination.LinkedMode) {
        AtomicFileWriter::Fresh written = AtomicFileWriter::WriteFreshTemporary(
            destination.Path, bytes, *destination.LinkedMode, token);
        if (written.Failure)
            return written.Failure;
        tempPath = std::move(written.Path);
    } else if (const std::error_code failure =
                   AtomicFileWriter::WriteTemporary(tempPath, bytes, token)) {
        return failure;
    }
    if (destination.KeepAside) {
        if (const std::error_code failure = MoveAside(store.NotePath)) {
            ::unlink(tempPath.constData());
            return failure;
        }
    }
    store.KeepAside = false;
    return AtomicFileWriter::Replace(tempPath, destination.Path);
}

// The serialised background save: waits for WriteGate, a wait that token cancels, then writes.
std::error_code SaveAsync(Store& store, const QString& text, const std::stop_token& token)
{
    if (!store.WriteGate.Acquire(token))
        return std::make_error_code(std::errc::operation_canceled);
    const GateHold hold{store.WriteGate};
    const std::error_code failure = WriteNote(store, text, token);
    {
        const std::lock_guard lock(store.WrittenLock);
        store.Written = failure ? std::nullopt : FileIdentity::Of(store.NotePath);
    }
    if (failure != std::errc::operation_canceled) {
        const std::lock_guard lock(store.ObserverLock);
        if (store.Observer)
            store.Observer(failure);
    }
    return failure;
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
    NoteCodec::Decoded decoded = NoteCodec::DecodeChecked(bytes);
    store.KeepAside = !decoded.Exact;
    return std::move(decoded.Text);
}

std::error_code SaveNoteService::EnsureDirectory()
{
    return PrivateFolder::Ensure(TheStore().Folder);
}

void SaveNoteService::SaveDebounced(const QString& text)
{
    Store& store = TheStore();
    store.ChangePending = false;
    Worker(store).Schedule(text, SaveWorker::Clock::now() + DebounceDelay);
}

void SaveNoteService::SaveDebounced(QObject* owner,
                                    std::function<PiecewiseReading::PieceReader()> readText)
{
    Store& store = TheStore();
    store.ReadText = std::move(readText);
    store.ChangePending = true;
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

void SaveNoteService::ObserveBackgroundSaves(std::function<void(const std::error_code&)> observer)
{
    Store& store = TheStore();
    const std::lock_guard lock(store.ObserverLock);
    store.Observer = std::move(observer);
}

bool SaveNoteService::LatestChangeSaved()
{
    Store& store = TheStore();
    if (store.ChangePending || !store.Worker || !store.Worker->WroteLatest())
        return false;
    const std::lock_guard lock(store.WrittenLock);
    return store.Written && store.Written == FileIdentity::Of(store.NotePath);
}

std::error_code SaveNoteService::SaveImmediate(const QString& text)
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
