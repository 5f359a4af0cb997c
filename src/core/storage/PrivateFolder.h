#pragma once

// Folders that hold the user's note and its copies: created for their owner only (mode 0700),
// with any missing parents made the same way. A folder that exists already keeps its mode.

#include <QByteArray>
#include <system_error>

namespace Vellumory::Core::Storage {

class PrivateFolder
{
public:
    // Creates path and its missing parents, each with mode 0700. Succeeds when path is a folder
    // afterwards; path is in the file system's encoding.
    static std::error_code Ensure(const QByteArray& path);
};

} // namespace Vellumory::Core::Storage
