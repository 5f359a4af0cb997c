#pragma once

#include <QString>
#include <ostream>

namespace Vellumory::Testing {

// What a test plants where the program keeps a file of its own.
enum class Planted
{
    Pipe,
    Folder,
    LinkToFolder,
    LinkToPipe,
    LinkToDevice,
    Unreadable,
    Garbage,
};

inline constexpr Planted kEveryPlanted[] = {
    Planted::Pipe,         Planted::Folder,     Planted::LinkToFolder, Planted::LinkToPipe,
    Planted::LinkToDevice, Planted::Unreadable, Planted::Garbage,
};

const char* Name(Planted kind);

inline void PrintTo(Planted kind, std::ostream* out)
{
    *out << Name(kind);
}

// Plants kind at path. A folder holds a file; what a link points to sits beside path, with the
// same name and ".target" after it; a link to a device points to /dev/zero.
void Plant(Planted kind, const QString& path);

} // namespace Vellumory::Testing
