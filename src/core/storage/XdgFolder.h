#pragma once

#include <QString>

namespace Vellumory::Core::Storage {

// The folders of the XDG base directory rules that the note store keeps its files in.
class XdgFolder
{
public:
    // The folder the environment variable names, or the home folder's fallback (a path below
    // the home folder, such as ".local/share") when the variable is unset, empty or relative.
    static QString Path(const char* variable, const QString& fallbackBelowHome);
};

} // namespace Vellumory::Core::Storage
