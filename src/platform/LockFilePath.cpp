/*
 * Inspects a lock file's path with lstat and clears it unless it is absent or usable: a folder is
 * renamed to the first free numbered name beside it, anything else is unlinked, and each outcome
 * comes back as a message.
 */
#include "platform/LockFilePath.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Vellumory::Platform {

namespace {

// Folders renamed aside are never overwritten: the first free "<path>.moved-N" is taken.
constexpr int kMostAsideNames = 100;

// Names the file type in Clear's messages; any type not tested here, regular files included, reads
// as file.
QString Kind(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("folder");
    if (S_ISLNK(mode))
        return QStringLiteral("link");
    if (S_ISFIFO(mode))
        return QStringLiteral("pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("device");
    return QStringLiteral("file");
}

std::optional<QString> RenameAside(const QString& path)
{
    const QByteArray from = QFile::encodeName(path);
    // RENAME_NOREPLACE fails with EEXIST rather than replace a taken name, so the loop tries
    // .moved-1 through .moved-100 and stops at any other error.
    for (int n = 1; n <= kMostAsideNames; ++n) {
        const QString aside = path + QStringLiteral(".moved-%1").arg(n);
        const QByteArray to = QFile::encodeName(aside);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0)
            return QStringLiteral("moved the folder %1 aside to %2").arg(path, aside);
        if (errno != EEXIST)
            break;
    }
    // Reached after an error other than EEXIST, or once all 100 names were taken.
    return QStringLiteral("could not move the folder %1 aside (%2)")
        .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

bool LockFilePath::IsUsable(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1 &&
           (status.st_mode & 0600) == 0600;
}

std::optional<QString> LockFilePath::Clear(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    // A path lstat cannot inspect, absent or not, is left alone and reports nothing.
    if (::lstat(name.constData(), &status) != 0 || IsUsable(status))
        return std::nullopt;
    if (S_ISDIR(status.st_mode))
        return RenameAside(path);
    const QString kind = Kind(status.st_mode);
    if (::unlink(name.constData()) != 0)
        return QStringLiteral("could not remove the %1 %2 (%3)")
            .arg(kind, path, QString::fromLocal8Bit(std::strerror(errno)));
    return QStringLiteral("removed the %1 %2").arg(kind, path);
}

} // namespace Vellumory::Platform
