#include "core/storage/NoteCodec.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <utility>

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

using Decoded = NoteCodec::Decoded;

// Stateless: a sequence cut short at the end reads as U+FFFD instead of waiting for more bytes.
// A second byte-order mark after the one already dropped is text and stays.
Decoded DecodeWithQt(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless |
                                         QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    return {std::move(text), !decoder.hasError()};
}

// UTF-16 decoders let unpaired surrogates through; they become U+FFFD here.
Decoded DecodeUtf16(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    Decoded decoded = DecodeWithQt(encoding, bytes);
    if (!decoded.Text.isValidUtf16()) {
        decoded.Text = WellFormed(std::move(decoded.Text));
        decoded.Exact = false;
    }
    return decoded;
}

// Written by hand because Qt's UTF-32 decoder lets surrogates and values above U+10FFFF through.
Decoded DecodeUtf32(QByteArrayView bytes, bool littleEndian)
{
    QString text;
    bool exact = true;
    text.reserve(bytes.size() / 4 + 1);
    qsizetype at = 0;
    for (; at + 4 <= bytes.size(); at += 4) {
        const char32_t unit = littleEndian ? qFromLittleEndian<quint32>(bytes.data() + at)
                                           : qFromBigEndian<quint32>(bytes.data() + at);
        if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) {
            text.append(QChar::ReplacementCharacter);
            exact = false;
        } else if (QChar::requiresSurrogates(unit)) {
            text.append(QChar(QChar::highSurrogate(unit)));
            text.append(QChar(QChar::lowSurrogate(unit)));
        } else {
            text.append(QChar(char16_t(unit)));
        }
    }
    if (at < bytes.size()) {
        text.append(QChar::ReplacementCharacter);
        exact = false;
    }
    return {std::move(text), exact};
}

Decoded ReadUtf8(QByteArrayView bytes)
{
    return DecodeWithQt(QStringConverter::Utf8, bytes);
}

Decoded ReadUtf16LE(QByteArrayView bytes)
{
    return DecodeUtf16(QStringConverter::Utf16LE, bytes);
}

Decoded ReadUtf16BE(QByteArrayView bytes)
{
    return DecodeUtf16(QStringConverter::Utf16BE, bytes);
}

Decoded ReadUtf32LE(QByteArrayView bytes)
{
    return DecodeUtf32(bytes, true);
}

Decoded ReadUtf32BE(QByteArrayView bytes)
{
    return DecodeUtf32(bytes, false);
}

struct ByteOrderMark
{
    QByteArrayView Bytes;
    Decoded (*Read)(QByteArrayView);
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
    // Encoded into one buffer behind the mark: prepending the mark would copy the note again.
    static constexpr QByteArrayView Mark("\xEF\xBB\xBF", 3);
    const QString wellFormed = WellFormed(text);
    QStringEncoder encoder(QStringConverter::Utf8);
    QByteArray bytes(Mark.size() + encoder.requiredSpace(wellFormed.size()), Qt::Uninitialized);
    std::copy(Mark.begin(), Mark.end(), bytes.begin());
    const char* end = encoder.appendToBuffer(bytes.data() + Mark.size(), wellFormed);
    bytes.truncate(end - bytes.constData());
    return bytes;
}

QString NoteCodec::Decode(const QByteArray& bytes)
{
    return DecodeChecked(bytes).Text;
}

NoteCodec::Decoded NoteCodec::DecodeChecked(const QByteArray& bytes)
{
    const QByteArrayView all(bytes);
    for (const ByteOrderMark& mark : Marks) {
        if (all.startsWith(mark.Bytes))
            return mark.Read(all.sliced(mark.Bytes.size()));
    }
    return ReadUtf8(all);
}

} // namespace Vellumory::Core::Storage
