#pragma once

#include <QString>
#include <optional>
#include <sys/stat.h>

namespace Vellumory::Platform {

// Keeps the path of a lock file in one of the user's private folders fit for a lock: whatever
// else sits there (a pipe, a link, a device, a folder, a file of another user, a file the user
// cannot read and write) would block, fail or mislead an open, and is moved out of the way.
class LockFilePath
{
public:
    // Whether status, taken without following links, is a lock file this process may use: a
    // regular file of this user with no other name, that the user can read and write.
    static bool IsUsable(const struct stat& status);

    // Moves what sits at path out of the way unless it is absent or usable: a folder is renamed
    // aside, as it may hold the user's files; anything else is removed, which never touches what
    // a link points to. Returns what was done, for standard error, or none when nothing was.
    static std::optional<QString> Clear(const QString& path);
};

} // namespace Vellumory::Platform
