#pragma once

// A failed file operation: why it failed and the path it failed on, in the file system's
// encoding, so that a message can name what was in the way.

#include <QByteArray>
#include <system_error>

namespace Vellumory::Core::Storage {

struct PathError
{
    std::error_code Code;
    QByteArray Path;

    explicit operator bool() const { return bool(Code); }
};

} // namespace Vellumory::Core::Storage
