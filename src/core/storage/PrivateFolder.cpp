/*
 * Creates each prefix of path with mode 0700, then inspects path itself without following links. A
 * folder of the caller's own loses its group and other bits, and a link is followed with stat to
 * check that it ends at a folder.
 */
#include "core/storage/PrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// POSIX mkdir and chmod: std::filesystem and QDir create folders with the default mode only.

namespace Vellumory::Core::Storage {

std::error_code PrivateFolder::Ensure(const QByteArray& path)
{
    // For /a/b the prefixes are /a, then /a/b; starting at index 1 skips the leading slash, and
    // EEXIST counts as made.
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray prefix = slash < 0 ? path : path.left(slash);
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST)
            return {errno, std::generic_category()};
        if (slash < 0)
            break;
    }
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return {errno, std::generic_category()};
    if (S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) != 0)
        ::chmod(path.constData(), status.st_mode & 0700);
    if (S_ISLNK(status.st_mode) && ::stat(path.constData(), &status) != 0)
        return {errno, std::generic_category()};
    if (!S_ISDIR(status.st_mode))
        return std::make_error_code(std::errc::not_a_directory);
    return {};
}

} // namespace Vellumory::Core::Storage
