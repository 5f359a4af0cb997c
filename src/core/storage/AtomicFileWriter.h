#pragma once

// Replaces a file so that a crash or a power loss leaves either its old or its new content: the
// bytes go to a temporary file beside it, which is flushed to disk and renamed over the file,
// and then the folder is flushed so that the rename itself is on disk. Paths are in the file
// system's encoding.

#include <QByteArray>
#include <QByteArrayView>
#include <stop_token>

namespace Vellumory::Core::Storage {

class AtomicFileWriter
{
public:
    // Creates tempPath or cuts it to length 0, writes bytes and flushes them to disk. Returns
    // false when that fails or when a stop is requested on token before the last byte is
    // written; a partly written file then stays behind.
    static bool WriteTemporary(const QByteArray& tempPath, QByteArrayView bytes,
                               std::stop_token token);

    // Renames tempPath over path, then flushes the folder that holds path. A failed rename leaves
    // both files as they were; the folder's flush is best effort, as the rename cannot be undone.
    static void Replace(const QByteArray& tempPath, const QByteArray& path);
};

} // namespace Vellumory::Core::Storage
