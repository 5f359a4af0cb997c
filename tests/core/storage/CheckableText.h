#pragma once

// Note texts that tell whether they were read whole: "<id>:<length>:" then length copies of one
// letter, then "#". Shared by the store's tests and the saving driver they kill.

#include "core/storage/NoteCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace Vellumory::Testing {

inline QString CheckableText(int id, int length)
{
    return QStringLiteral("%1:%2:").arg(id).arg(length) + QString(length, QChar(u'a' + id % 26)) +
           u'#';
}

// The id of the text in a note file's bytes; none when the bytes are not one whole text.
inline std::optional<int> WholeTextId(const QByteArray& bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    const QString text = Core::Storage::NoteCodec::Decode(bytes);
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    bool idOk = false;
    bool lengthOk = false;
    const int id = parts[0].toInt(&idOk);
    const int length = parts[1].toInt(&lengthOk);
    if (!idOk || !lengthOk || text != CheckableText(id, length))
        return std::nullopt;
    return id;
}

} // namespace Vellumory::Testing
