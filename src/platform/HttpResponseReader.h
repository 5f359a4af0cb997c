#pragma once

// Reads one HTTP/1.1 response from the bytes of a connection as they arrive: the status line, the
// header lines and the body, framed by Content-Length, by chunks or by the end of the connection.
// The header lines and the body each have a byte bound, so a server that sends without end costs
// no more memory than the bounds.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <utility>

namespace Vellumory::Platform {

class HttpResponseReader
{
public:
    enum class State
    {
        Reading,
        Complete,
        Failed,
    };

    // The largest status line and header lines, line ends included, together; the trailer lines
    // of a chunked body count towards it as well.
    static constexpr qsizetype MaxHeaderSize = qsizetype{64} * 1024;

    // A body larger than maxBodySize fails the response.
    explicit HttpResponseReader(qsizetype maxBodySize);

    // Reads the next bytes of the connection. Bytes after a complete response are ignored.
    State Read(QByteArrayView bytes);
    // The connection has ended: a body that runs to its end is complete, any other response
    // still being read has been cut short.
    State End();

    State Progress() const { return state_; }
    // The status code of the final response (interim 1xx responses are skipped).
    int StatusCode() const { return statusCode_; }
    // The values of every header field called name (in any case), joined by ", "; empty when
    // there is none.
    QByteArray Header(QByteArrayView name) const;
    const QByteArray& Body() const { return body_; }

private:
    enum class Part
    {
        StatusLine,
        Headers,
        Body,
        ChunkSize,
        ChunkData,
        ChunkDataEnd,
        Trailer,
    };

    void ReadLine(const QByteArray& line);
    void ReadStatusLine(const QByteArray& line);
    void ReadHeaderLine(const QByteArray& line);
    void StartBody();
    void ReadChunkSize(const QByteArray& line);
    void ReadBody(QByteArrayView& bytes);
    // True while the status line, the header lines or the trailer lines are read.
    bool InHeaderLines() const;
    qsizetype LineLimit() const;
    void Complete() { state_ = State::Complete; }
    void Fail() { state_ = State::Failed; }

    qsizetype maxBodySize_;
    State state_ = State::Reading;
    Part part_ = Part::StatusLine;
    QByteArray line_;
    qsizetype headerBytes_ = 0;
    int statusCode_ = 0;
    QList<std::pair<QByteArray, QByteArray>> headers_;
    QByteArray body_;
    // The body's bytes still to come in the current chunk or, framed by Content-Length, in all;
    // negative when the body runs to the end of the connection.
    qint64 remaining_ = -1;
};

} // namespace Vellumory::Platform
