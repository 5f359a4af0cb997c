#include "platform/HttpResponseReader.h"

#include <algorithm>
#include <optional>

namespace Vellumory::Platform {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The length that one or more Content-Length values give, which must all be the same number.
std::optional<qint64> ContentLength(const QByteArray& values)
{
    std::optional<qint64> length;
    for (const QByteArray& value : values.split(',')) {
        const QByteArray digits = value.trimmed();
        if (digits.isEmpty() || digits.size() > 18 ||
            !std::all_of(digits.begin(), digits.end(), IsDigit))
            return std::nullopt;
        const qint64 parsed = digits.toLongLong();
        if (length && *length != parsed)
            return std::nullopt;
        length = parsed;
    }
    return length;
}

} // namespace

HttpResponseReader::HttpResponseReader(qsizetype maxBodySize) : maxBodySize_(maxBodySize) {}

HttpResponseReader::State HttpResponseReader::Read(QByteArrayView bytes)
{
    while (state_ == State::Reading && !bytes.isEmpty()) {
        if (part_ == Part::Body || part_ == Part::ChunkData) {
            ReadBody(bytes);
            continue;
        }
        const qsizetype end = bytes.indexOf('\n');
        const qsizetype take = end < 0 ? bytes.size() : end + 1;
        if (line_.size() + take > LineLimit()) {
            Fail();
            break;
        }
        line_.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (end >= 0)
            ReadLine(std::exchange(line_, {}));
    }
    return state_;
}

HttpResponseReader::State HttpResponseReader::End()
{
    if (state_ == State::Reading) {
        if (part_ == Part::Body && remaining_ < 0)
            Complete();
        else
            Fail();
    }
    return state_;
}

QByteArray HttpResponseReader::Header(QByteArrayView name) const
{
    const QByteArray key = name.toByteArray().toLower();
    QByteArrayList values;
    for (const auto& [field, value] : headers_) {
        if (field == key)
            values.append(value);
    }
    return values.join(", ");
}

bool HttpResponseReader::InHeaderLines() const
{
    return part_ == Part::StatusLine || part_ == Part::Headers || part_ == Part::Trailer;
}

// The header lines and the trailer share one bound; every other line has a bound of its own.
qsizetype HttpResponseReader::LineLimit() const
{
    return InHeaderLines() ? MaxHeaderSize - headerBytes_ : MaxHeaderSize;
}

// A line with its end, which may be CR LF or a bare LF.
void HttpResponseReader::ReadLine(const QByteArray& line)
{
    if (InHeaderLines())
        headerBytes_ += line.size();
    QByteArray text = line.chopped(1);
    if (text.endsWith('\r'))
        text.chop(1);
    switch (part_) {
    case Part::StatusLine:
        ReadStatusLine(text);
        break;
    case Part::Headers:
        ReadHeaderLine(text);
        break;
    case Part::ChunkSize:
        ReadChunkSize(text);
        break;
    case Part::ChunkDataEnd:
        if (!text.isEmpty())
            return Fail();
        part_ = Part::ChunkSize;
        break;
    case Part::Trailer:
        if (text.isEmpty())
            Complete();
        break;
    case Part::Body:
    case Part::ChunkData:
        break;
    }
}

// "HTTP/1.1 200 OK": the version, three digits and a reason phrase that may be empty.
void HttpResponseReader::ReadStatusLine(const QByteArray& line)
{
    const bool valid = line.size() >= 12 && line.startsWith("HTTP/1.") && IsDigit(line[7]) &&
                       line[8] == ' ' && IsDigit(line[9]) && IsDigit(line[10]) &&
                       IsDigit(line[11]) && (line.size() == 12 || line[12] == ' ');
    if (!valid)
        return Fail();
    statusCode_ = line.mid(9, 3).toInt();
    // No upgrade of the protocol is ever asked for.
    if (statusCode_ == 101)
        return Fail();
    headers_.clear();
    part_ = Part::Headers;
}

void HttpResponseReader::ReadHeaderLine(const QByteArray& line)
{
    if (line.isEmpty()) {
        // An interim response is followed by the next status line.
        if (statusCode_ < 200)
            part_ = Part::StatusLine;
        else
            StartBody();
        return;
    }
    // A line that starts with white space continues the previous field's value.
    if (line[0] == ' ' || line[0] == '\t') {
        if (headers_.isEmpty())
            return Fail();
        headers_.last().second += ' ' + line.trimmed();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return Fail();
    const QByteArray name = line.first(colon);
    if (name.contains(' ') || name.contains('\t'))
        return Fail();
    headers_.append({name.toLower(), line.sliced(colon + 1).trimmed()});
}

// Chooses how the body is framed: chunks when the last transfer coding is chunked, the end of
// the connection under any other transfer coding or when there is no Content-Length.
void HttpResponseReader::StartBody()
{
    if (statusCode_ == 204 || statusCode_ == 304)
        return Complete();
    const QByteArray codings = Header("transfer-encoding");
    if (!codings.isEmpty()) {
        part_ = codings.split(',').last().trimmed().toLower() == "chunked" ? Part::ChunkSize
                                                                           : Part::Body;
        return;
    }
    part_ = Part::Body;
    const QByteArray length = Header("content-length");
    if (length.isEmpty())
        return;
    const std::optional<qint64> parsed = ContentLength(length);
    if (!parsed || *parsed > maxBodySize_)
        return Fail();
    remaining_ = *parsed;
    if (remaining_ == 0)
        Complete();
}

// The chunk's size in hexadecimal digits, maybe followed by extensions after a semicolon.
void HttpResponseReader::ReadChunkSize(const QByteArray& line)
{
    const qsizetype extensions = line.indexOf(';');
    const QByteArray digits = (extensions < 0 ? line : line.first(extensions)).trimmed();
    if (digits.isEmpty() || digits.size() > 15 ||
        !std::all_of(digits.begin(), digits.end(), IsHexDigit))
        return Fail();
    const qint64 size = digits.toLongLong(nullptr, 16);
    if (size == 0) {
        part_ = Part::Trailer;
        return;
    }
    if (body_.size() + size > maxBodySize_)
        return Fail();
    remaining_ = size;
    part_ = Part::ChunkData;
}

void HttpResponseReader::ReadBody(QByteArrayView& bytes)
{
    const qsizetype take =
        remaining_ < 0 ? bytes.size() : qsizetype(std::min<qint64>(remaining_, bytes.size()));
    if (body_.size() + take > maxBodySize_)
        return Fail();
    body_.append(bytes.first(take));
    bytes = bytes.sliced(take);
    if (remaining_ < 0)
        return;
    remaining_ -= take;
    if (remaining_ > 0)
        return;
    if (part_ == Part::ChunkData)
        part_ = Part::ChunkDataEnd;
    else
        Complete();
}

} // namespace Vellumory::Platform
