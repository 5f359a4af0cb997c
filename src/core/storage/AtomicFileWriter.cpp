#include "core/storage/AtomicFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// POSIX calls: Qt offers no flush of a folder, and QSaveFile picks its own temporary name.

namespace Vellumory::Core::Storage {

namespace {

// Small enough that a stop request ends a long write soon.
constexpr qsizetype ChunkSize = 64 * 1024;

bool WriteAll(int fd, QByteArrayView bytes, std::stop_token token)
{
    while (!bytes.isEmpty()) {
        if (token.stop_requested())
            return false;
        const ssize_t written =
            ::write(fd, bytes.data(), size_t(std::min(bytes.size(), ChunkSize)));
        if (written < 0 && errno != EINTR)
            return false;
        if (written > 0)
            bytes = bytes.sliced(written);
    }
    return true;
}

} // namespace

bool AtomicFileWriter::WriteTemporary(const QByteArray& tempPath, QByteArrayView bytes,
                                      std::stop_token token)
{
    const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes, token) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

void AtomicFileWriter::Replace(const QByteArray& tempPath, const QByteArray& path)
{
    if (::rename(tempPath.constData(), path.constData()) != 0)
        return;
    const QByteArray folder = path.left(path.lastIndexOf('/'));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace Vellumory::Core::Storage
