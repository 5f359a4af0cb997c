#pragma once

// Folders that hold the user's note and its copies: created for their owner only (mode 0700),
// with any missing parents made the same way. The folder itself, left open to others by an
// earlier version, is narrowed to its owner; its parents keep their modes.

#include <QByteArray>
#include <system_error>

namespace Vellumory::Core::Storage {

class PrivateFolder
{
public:
    // Creates path and its missing parents, each with mode 0700, and takes from other users
    // what they may do in path when it is a folder of the caller's own (not a link to one).
    // Succeeds when path is a folder afterwards; path is in the file system's encoding.
    static std::error_code Ensure(const QByteArray& path);
};

} // namespace Vellumory::Core::Storage
