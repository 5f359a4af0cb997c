#include "platform/Defaults.h"

#include "platform/LockFilePath.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace Vellumory::Platform {

namespace {

// Every value is kept as text that this class formats itself, so a value reads back the same
// whether it comes from QSettings' cache or from the file after a sync.
QString FloatText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The shortest text std::to_chars writes reads back as exactly the same float; std::from_chars
// rounds straight to float, where QString::toFloat would round twice through double.
std::optional<float> ParseFloat(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* end = bytes.constData() + bytes.size();
    float value = 0;
    const auto result = std::from_chars(bytes.constData(), end, value);
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Makes every missing folder of path for the owner alone, and takes the last one, the
// application's own, away from other users if it was made open by an earlier version.
void MakePrivateFolder(const QString& path)
{
    QString folder;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder += QLatin1Char('/') + part;
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}

// Makes the file for the owner alone before anything is written to it; a file there already
// is narrowed to the owner. Qt replaces the file on every write with one that keeps its mode.
void MakePrivateFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    } else {
        ::chmod(name.constData(), 0600);
    }
}

// Opening a pipe would wait for a writer for ever, and a folder or a device is no store either.
bool IsRegularFileOrAbsent(const QString& path)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(status.st_mode);
}

// Hands QSettings' requests to sync itself, which it posts to itself after every change, to a
// handler of the store's own.
class SyncRequestFilter : public QObject
{
public:
    explicit SyncRequestFilter(std::function<void()> sync) : sync_(std::move(sync)) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        sync_();
        return true;
    }

private:
    std::function<void()> sync_;
};

} // namespace

Defaults& Defaults::Standard()
{
    static Defaults standard(FilePath());
    return standard;
}

Defaults::Defaults(const QString& path)
{
    MakePrivateFolder(QFileInfo(path).absolutePath());
    if (!IsRegularFileOrAbsent(path)) {
        std::fprintf(stderr,
                     "vellumory: %s is not a regular file; the preferences are neither read "
                     "from it nor saved to it\n",
                     QFile::encodeName(path).constData());
        return;
    }
    MakePrivateFile(path);
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
    lockPath_ = path + QStringLiteral(".lock");
    syncRequests_ = std::make_unique<SyncRequestFilter>([this] { Synchronize(); });
    settings_->installEventFilter(syncRequests_.get());
}

Defaults::~Defaults()
{
    // QSettings syncs what is left when it goes, and would wait on the lock there.
    Synchronize();
}

QString Defaults::FilePath()
{
    // XDG asks to ignore an empty or relative XDG_CONFIG_HOME and use ~/.config then.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/Vellumory/Vellumory.conf");
}

std::optional<QString> Defaults::String(const QString& key) const
{
    if (key.isEmpty()) {
        return std::nullopt;
    }
    const QVariant value = Value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    // The INI format reads an unquoted text with commas as a list; it is still one text.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(','));
    }
    return value.toString();
}

float Defaults::Float(const QString& key) const
{
    return ParseFloat(String(key).value_or(QString())).value_or(0);
}

qint64 Defaults::Integer(const QString& key) const
{
    bool ok = false;
    const qint64 value = String(key).value_or(QString()).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

bool Defaults::Bool(const QString& key) const
{
    const QString text = String(key).value_or(QString()).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok && number != 0;
}

void Defaults::SetString(const QString& key, const std::optional<QString>& value)
{
    if (!value) {
        Remove(key);
        return;
    }
    if (key.isEmpty()) {
        return;
    }
    if (settings_) {
        settings_->setValue(key, *value);
    } else {
        memory_.insert(key, *value);
    }
}

void Defaults::SetFloat(const QString& key, float value)
{
    SetString(key, FloatText(value));
}

void Defaults::SetInteger(const QString& key, qint64 value)
{
    SetString(key, QString::number(value));
}

void Defaults::SetBool(const QString& key, bool value)
{
    SetString(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Defaults::Remove(const QString& key)
{
    // QSettings::remove with an empty key would remove every key.
    if (key.isEmpty()) {
        return;
    }
    if (settings_) {
        settings_->remove(key);
    } else {
        memory_.remove(key);
    }
}

void Defaults::Clear()
{
    memory_.clear();
    if (settings_) {
        settings_->clear();
        Synchronize();
    }
}

void Defaults::Synchronize()
{
    if (settings_ && LockIsFree()) {
        settings_->sync();
    }
}

// QSettings writes its file under a QLockFile at "<file>.lock" and waits for that lock without
// end: for ever when a pipe or a folder sits there, half a minute on a fresh file of text that no
// lock holds. So each sync first takes the lock itself without waiting: anything there that is
// no lock file is moved out of the way, a lock whose text names no process is removed as stale,
// and a lock of a live process defers the sync. QSettings then takes the lock a moment later;
// only a sync of another process that starts in between makes it wait, for that sync alone.
bool Defaults::LockIsFree()
{
    if (const std::optional<QString> done = LockFilePath::Clear(lockPath_)) {
        std::fprintf(stderr, "vellumory: %s\n", qPrintable(*done));
    }
    QLockFile lock(lockPath_);
    bool taken = lock.tryLock(0);
    qint64 pid = 0;
    QString host;
    QString application;
    if (!taken && lock.error() == QLockFile::LockFailedError &&
        !lock.getLockInfo(&pid, &host, &application)) {
        taken = lock.removeStaleLockFile() && lock.tryLock(0);
    }
    if (taken) {
        lock.unlock();
        lockHeldReported_ = false;
        return true;
    }
    if (!lockHeldReported_) {
        lockHeldReported_ = true;
        std::fprintf(stderr,
                     "vellumory: the preferences are not saved for now: %s is held by another "
                     "process or cannot be made\n",
                     QFile::encodeName(lockPath_).constData());
    }
    return false;
}

QVariant Defaults::Value(const QString& key) const
{
    return settings_ ? settings_->value(key) : memory_.value(key);
}

} // namespace Vellumory::Platform
