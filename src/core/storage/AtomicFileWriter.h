#pragma once

// Replaces a file so that a crash or a power loss leaves either its old or its new content: the
// bytes go to a temporary file beside it, which is flushed to disk and renamed over the file,
// and then the folder is flushed so that the rename itself is on disk. Paths are in the file
// system's encoding.

#include <QByteArray>
#include <QByteArrayView>
#include <stop_token>
#include <sys/types.h>
#include <system_error>

namespace Vellumory::Core::Storage {

class AtomicFileWriter
{
public:
    // A temporary file written under a name chosen at its creation.
    struct Fresh
    {
        QByteArray Path;
        std::error_code Failure;
    };

    // Creates tempPath afresh for its owner only (mode 0600), writes bytes and flushes them to
    // disk. Whatever stood at tempPath is removed first (a file, a link, a pipe, an empty
    // folder), and the new file is created exclusively, so no link is followed and no open
    // waits. On failure, or when a stop is requested on token before the last byte is written
    // (operation_canceled), the temporary file is removed again.
    static std::error_code WriteTemporary(const QByteArray& tempPath, QByteArrayView bytes,
                                          const std::stop_token& token);

    // The same for a folder that is not the caller's own: the file is created exclusively under
    // a new name beside path (path.tmp- and six random characters), so nothing that stands in
    // that folder is removed, and it gets the permission bits mode. Returns its name, or why it
    // could not be written (then no file stays).
    static Fresh WriteFreshTemporary(const QByteArray& path, QByteArrayView bytes, mode_t mode,
                                     const std::stop_token& token);

    // Renames tempPath over path, then flushes the folder that holds path. A failed rename
    // removes tempPath and leaves path as it was; the folder's flush is best effort, as the
    // rename cannot be undone.
    static std::error_code Replace(const QByteArray& tempPath, const QByteArray& path);
};

} // namespace Vellumory::Core::Storage
