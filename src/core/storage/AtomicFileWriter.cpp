#include "core/storage/AtomicFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// POSIX calls: Qt offers no flush of a folder, and QSaveFile picks its own temporary name.

namespace Vellumory::Core::Storage {

namespace {

// Small enough that a stop request ends a long write soon.
constexpr qsizetype ChunkSize = qsizetype{64} * 1024;

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

std::error_code WriteAll(int fd, QByteArrayView bytes, const std::stop_token& token)
{
    while (!bytes.isEmpty()) {
        if (token.stop_requested())
            return std::make_error_code(std::errc::operation_canceled);
        const ssize_t written =
            ::write(fd, bytes.data(), size_t(std::min(bytes.size(), ChunkSize)));
        if (written < 0 && errno != EINTR)
            return LastError();
        if (written > 0)
            bytes = bytes.sliced(written);
    }
    return {};
}

// Removes whatever stands at path: a folder only when it is empty.
std::error_code RemoveAnything(const QByteArray& path)
{
    if (::unlink(path.constData()) == 0 || errno == ENOENT)
        return {};
    if ((errno == EISDIR || errno == EPERM) && ::rmdir(path.constData()) == 0)
        return {};
    return LastError();
}

} // namespace

std::error_code AtomicFileWriter::WriteTemporary(const QByteArray& tempPath, QByteArrayView bytes,
                                                 const std::stop_token& token)
{
    if (const std::error_code removed = RemoveAnything(tempPath))
        return removed;
    const int fd =
        ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return LastError();
    std::error_code failure = WriteAll(fd, bytes, token);
    if (!failure && ::fsync(fd) != 0)
        failure = LastError();
    if (::close(fd) != 0 && !failure)
        failure = LastError();
    if (failure)
        ::unlink(tempPath.constData());
    return failure;
}

std::error_code AtomicFileWriter::Replace(const QByteArray& tempPath, const QByteArray& path)
{
    if (::rename(tempPath.constData(), path.constData()) != 0) {
        const std::error_code failure = LastError();
        ::unlink(tempPath.constData());
        return failure;
    }
    const QByteArray folder = path.left(path.lastIndexOf('/'));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return {};
}

} // namespace Vellumory::Core::Storage
