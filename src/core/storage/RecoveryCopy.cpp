/*
 * Encodes the text once, then writes it to a new file in the state folder, which is made private
 * first. When either step fails there, it writes to the system temporary folder instead.
 */
#include "core/storage/RecoveryCopy.h"

#include "core/storage/NoteCodec.h"
#include "core/storage/PrivateFolder.h"
#include "core/storage/XdgFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <unistd.h>

namespace Vellumory::Core::Storage {

namespace {

// $XDG_STATE_HOME/Vellumory, or ~/.local/state/Vellumory.
QString StateFolder()
{
    return QDir::cleanPath(XdgFolder::Path("XDG_STATE_HOME", QStringLiteral(".local/state")) +
                           QStringLiteral("/Vellumory"));
}

// A new file in folder with an unguessable name (QTemporaryFile creates it exclusively, mode
// 0600), flushed to disk.
QString WriteInto(const QString& folder, const QByteArray& bytes)
{
    // Local time to the second; the random X characters keep copies made within one second apart.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QTemporaryFile file(folder + QStringLiteral("/note-recovered-%1-XXXXXX.md").arg(stamp));
    // The file is kept when the object goes out of scope, because the file is the result.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    // Every byte must be written, Qt's buffer flushed and the data synced; otherwise the partial
    // file is removed.
    if (file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0)
        return file.fileName();
    file.remove();
    return {};
}

} // namespace

QString RecoveryCopy::Write(const QString& text)
{
    const QByteArray bytes = NoteCodec::Encode(text);
    const QString state = StateFolder();
    if (!PrivateFolder::Ensure(QFile::encodeName(state))) {
        QString written = WriteInto(state, bytes);
        if (!written.isEmpty())
            return written;
    }
    return WriteInto(QDir::tempPath(), bytes);
}

} // namespace Vellumory::Core::Storage
