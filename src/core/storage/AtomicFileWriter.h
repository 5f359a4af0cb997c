#pragma once

// Replaces a file so that a crash or a power loss leaves either its old or its new content: the
// bytes go to a temporary file beside it, which is flushed to disk and renamed over the file,
// and then the folder is flushed so that the rename itself is on disk. Paths are in the file
// system's encoding.

#include <QByteArray>
#include <QByteArrayView>
#include <stop_token>
#include <system_error>

namespace Vellumory::Core::Storage {

class AtomicFileWriter
{
public:
    // Creates tempPath afresh for its owner only (mode 0600), writes bytes and flushes them to
    // disk. Whatever stood at tempPath is removed first (a file, a link, a pipe, an empty
    // folder), and the new file is created exclusively, so no link is followed and no open
    // waits. On failure, or when a stop is requested on token before the last byte is written
    // (operation_canceled), the temporary file is removed again.
    static std::error_code WriteTemporary(const QByteArray& tempPath, QByteArrayView bytes,
                                          const std::stop_token& token);

    // Renames tempPath over path, then flushes the folder that holds path. A failed rename
    // removes tempPath and leaves path as it was; the folder's flush is best effort, as the
    // rename cannot be undone.
    static std::error_code Replace(const QByteArray& tempPath, const QByteArray& path);
};

} // namespace Vellumory::Core::Storage
