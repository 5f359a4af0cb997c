#pragma once

// The note file's encoding: the bytes written for a note text and the text read from a file's
// bytes. Neither direction fails on content; what cannot be encoded or decoded becomes U+FFFD.

#include <QByteArray>
#include <QString>

namespace Vellumory::Core::Storage {

class NoteCodec
{
public:
    // The UTF-8 byte-order mark, then the text in UTF-8; an unpaired surrogate is written as
    // U+FFFD.
    static QByteArray Encode(const QString& text);

    // A leading byte-order mark (UTF-8, UTF-32 LE, UTF-16 LE, UTF-16 BE, UTF-32 BE) chooses the
    // decoding and is dropped; bytes without one are read as UTF-8. Invalid sequences read as
    // U+FFFD.
    static QString Decode(const QByteArray& bytes);

    struct Decoded
    {
        QString Text;
        // False when some bytes were not valid in the chosen encoding and became U+FFFD, so
        // that writing the text back would not give those bytes again.
        bool Exact = true;
    };
    // Decode, and whether every byte was read as it stands.
    static Decoded DecodeChecked(const QByteArray& bytes);
};

} // namespace Vellumory::Core::Storage
