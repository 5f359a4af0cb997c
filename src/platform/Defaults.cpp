#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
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
}

Defaults::~Defaults() = default;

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
        settings_->sync();
    }
}

void Defaults::Synchronize()
{
    if (settings_) {
        settings_->sync();
    }
}

QVariant Defaults::Value(const QString& key) const
{
    return settings_ ? settings_->value(key) : memory_.value(key);
}

} // namespace Vellumory::Platform
