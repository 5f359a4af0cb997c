#include "core/storage/NoteCodec.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QtEndian>

namespace Vellumory::Core::Storage {

namespace {

// Replaces every surrogate that is not part of a high-low pair with U+FFFD.
QString WellFormed(QString text)
{
    if (text.isValidUtf16())
        return text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// Stateless: a sequence cut short at the end reads as U+FFFD instead of waiting for more bytes.
// A second byte-order mark after the one already dropped is text and stays.
QString DecodeWithQt(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless |
                                         QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Written by hand because Qt's UTF-32 decoder lets surrogates and values above U+10FFFF through.
QString DecodeUtf32(QByteArrayView bytes, bool littleEndian)
{
    QString text;
    text.reserve(bytes.size() / 4 + 1);
    qsizetype at = 0;
    for (; at + 4 <= bytes.size(); at += 4) {
        const char32_t unit = littleEndian ? qFromLittleEndian<quint32>(bytes.data() + at)
                                           : qFromBigEndian<quint32>(bytes.data() + at);
        if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) {
            text.append(QChar::ReplacementCharacter);
        } else if (QChar::requiresSurrogates(unit)) {
            text.append(QChar(QChar::highSurrogate(unit)));
            text.append(QChar(QChar::lowSurrogate(unit)));
        } else {
            text.append(QChar(char16_t(unit)));
        }
    }
    if (at < bytes.size())
        text.append(QChar::ReplacementCharacter);
    return text;
}

QString ReadUtf8(QByteArrayView bytes)
{
    return DecodeWithQt(QStringConverter::Utf8, bytes);
}

QString ReadUtf16LE(QByteArrayView bytes)
{
    return WellFormed(DecodeWithQt(QStringConverter::Utf16LE, bytes));
}

QString ReadUtf16BE(QByteArrayView bytes)
{
    return WellFormed(DecodeWithQt(QStringConverter::Utf16BE, bytes));
}

QString ReadUtf32LE(QByteArrayView bytes)
{
    return DecodeUtf32(bytes, true);
}

QString ReadUtf32BE(QByteArrayView bytes)
{
    return DecodeUtf32(bytes, false);
}

struct ByteOrderMark
{
    QByteArrayView Bytes;
    QString (*Read)(QByteArrayView);
};

// UTF-32 LE is tested before UTF-16 LE, whose mark begins its own.
constexpr ByteOrderMark Marks[] = {
    {QByteArrayView("\xEF\xBB\xBF", 3), ReadUtf8},
    {QByteArrayView("\xFF\xFE\x00\x00", 4), ReadUtf32LE},
    {QByteArrayView("\xFF\xFE", 2), ReadUtf16LE},
    {QByteArrayView("\xFE\xFF", 2), ReadUtf16BE},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), ReadUtf32BE},
};

} // namespace

QByteArray NoteCodec::Encode(const QString& text)
{
    return QByteArray("\xEF\xBB\xBF") + WellFormed(text).toUtf8();
}

QString NoteCodec::Decode(const QByteArray& bytes)
{
    const QByteArrayView all(bytes);
    for (const ByteOrderMark& mark : Marks) {
        if (all.startsWith(mark.Bytes))
            return mark.Read(all.sliced(mark.Bytes.size()));
    }
    return ReadUtf8(all);
}

} // namespace Vellumory::Core::Storage
