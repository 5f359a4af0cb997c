#include "core/storage/AtomicFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// POSIX calls: Qt offers no flush of a folder, QSaveFile picks its own temporary name, and the
// saves run where Qt's process-wide objects may already be gone.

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

// Writes bytes to the new file fd, created at path, flushes and closes it; removes it again
// when that fails.
PathError Fill(int fd, const QByteArray& path, QByteArrayView bytes, const std::stop_token& token)
{
    std::error_code failure = WriteAll(fd, bytes, token);
    if (!failure && ::fsync(fd) != 0)
        failure = LastError();
    if (::close(fd) != 0 && !failure)
        failure = LastError();
    if (failure)
        ::unlink(path.constData());
    return {failure, failure ? path : QByteArray()};
}

// The folder that holds path.
QByteArray FolderOf(const QByteArray& path)
{
    return path.left(path.lastIndexOf('/'));
}

} // namespace

AtomicFileWriter::Fresh AtomicFileWriter::WriteFreshTemporary(const QByteArray& path,
                                                              QByteArrayView bytes, mode_t mode,
                                                              const std::stop_token& token)
{
    // mkostemp creates the file exclusively (mode 0600), which never follows a link, and tries
    // other names while one is taken.
    QByteArray tempPath = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0)
        return {{}, {LastError(), FolderOf(path)}};
    if (::fchmod(fd, mode) != 0) {
        const std::error_code failure = LastError();
        ::close(fd);
        ::unlink(tempPath.constData());
        return {{}, {failure, tempPath}};
    }
    PathError failure = Fill(fd, tempPath, bytes, token);
    return {failure ? QByteArray() : std::move(tempPath), std::move(failure)};
}

PathError AtomicFileWriter::Replace(const QByteArray& tempPath, const QByteArray& path)
{
    if (::rename(tempPath.constData(), path.constData()) != 0) {
        const std::error_code failure = LastError();
        ::unlink(tempPath.constData());
        return {failure, path};
    }
    const int fd = ::open(FolderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return {};
}

} // namespace Vellumory::Core::Storage
