#pragma once

// Replaces a file so that a crash or a power loss leaves either its old or its new content: the
// bytes go to a temporary file of a new name beside it, which is flushed to disk and renamed
// over the file, and then the folder is flushed so that the rename itself is on disk. Paths are
// in the file system's encoding.

#include "core/storage/PathError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <stop_token>
#include <sys/types.h>

namespace Vellumory::Core::Storage {

class AtomicFileWriter
{
public:
    // A temporary file written under a name chosen at its creation.
    struct Fresh
    {
        QByteArray Path;
        PathError Failure;
    };

    // Creates a file exclusively under a new name beside path (path.tmp- and six random
    // characters), so that nothing that stands in that folder is followed, waited on or
    // removed, gives it the permission bits mode, writes bytes and flushes them to disk. Returns
    // its name, or why and where it could not be written (then no file stays): also when a stop
    // is requested on token before the last byte is written (operation_canceled).
    static Fresh WriteFreshTemporary(const QByteArray& path, QByteArrayView bytes, mode_t mode,
                                     const std::stop_token& token);

    // Renames tempPath over path, then flushes the folder that holds path. A failed rename
    // removes tempPath and leaves path as it was; the folder's flush is best effort, as the
    // rename cannot be undone.
    static PathError Replace(const QByteArray& tempPath, const QByteArray& path);
};

} // namespace Vellumory::Core::Storage
