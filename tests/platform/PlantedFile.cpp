/*
 * Creates the awkward filesystem objects that a test puts where the program expects a regular file
 * of its own, using POSIX calls on the path as encoded by QFile::encodeName. Plant switches on the
 * kind. For the two link kinds the target is made first at the path plus ".target", and then the
 * link is made at the path. Name gives each kind a printable label, which serves as the parameter
 * name in parameterised tests.
 */
#include "platform/PlantedFile.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vellumory::Testing {

const char* Name(Planted kind)
{
    switch (kind) {
    case Planted::Pipe:
        return "Pipe";
    case Planted::Folder:
        return "Folder";
    case Planted::LinkToFolder:
        return "LinkToFolder";
    case Planted::LinkToPipe:
        return "LinkToPipe";
    case Planted::LinkToDevice:
        return "LinkToDevice";
    case Planted::Unreadable:
        return "Unreadable";
    case Planted::Garbage:
        return "Garbage";
    }
    // Reached only for a value outside the enumerators, since every enumerator returns above.
    return "?";
}

namespace {

void MakeFolder(const QByteArray& path)
{
    ::mkdir(path.constData(), 0700);
    // Puts a file inside the new folder, so the folder is not empty.
    const int fd = ::open((path + "/inside").constData(), O_WRONLY | O_CREAT, 0600);
    ::close(fd);
}

void WriteFile(const QByteArray& path, const QByteArray& bytes, mode_t mode)
{
    // The file is created writable so the bytes can go in. The requested mode is applied
    // afterwards through the open descriptor, so a mode of 0 still leaves the content written.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    [[maybe_unused]] const auto written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    ::fchmod(fd, mode);
    ::close(fd);
}

void Link(const QByteArray& target, const QByteArray& path)
{
    [[maybe_unused]] const int linked = ::symlink(target.constData(), path.constData());
}

} // namespace

void Plant(Planted kind, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray target = name + ".target";
    switch (kind) {
    case Planted::Pipe:
        ::mkfifo(name.constData(), 0600);
        break;
    case Planted::Folder:
        MakeFolder(name);
        break;
    case Planted::LinkToFolder:
        MakeFolder(target);
        Link(target, name);
        break;
    case Planted::LinkToPipe:
        ::mkfifo(target.constData(), 0600);
        Link(target, name);
        break;
    case Planted::LinkToDevice:
        Link("/dev/zero", name);
        break;
    case Planted::Unreadable:
        // Mode 0 leaves the file with no read permission for anyone, although its content is
        // ordinary text.
        WriteFile(name, "12345\nvellumory\nlocalhost\n", 0);
        break;
    case Planted::Garbage:
        // Fills 4096 bytes with 0x7f, which is neither text nor JSON.
        WriteFile(name, QByteArray(4096, '\x7f'), 0600);
        break;
    }
}

} // namespace Vellumory::Testing
