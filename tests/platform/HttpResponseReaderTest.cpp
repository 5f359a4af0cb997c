/*
 * Checks HttpResponseReader, which is fed bytes through Read, optionally told through End that the
 * peer hung up, and then queried for Progress (Reading, Complete or Failed), StatusCode, Body and
 * Header. One parameterised test runs a table of responses, covering Content-Length, chunked and
 * until-close framing, interim responses, malformed lines, and the header bound MaxHeaderSize and
 * the 64-byte body bound. Each response is read whole and again one byte at a time, so results
 * must not depend on how input is split. A last test checks header lookup.
 */
#include "platform/HttpResponseReader.h"

#include <gtest/gtest.h>
#include <ostream>

using Vellumory::Platform::HttpResponseReader;
using State = HttpResponseReader::State;

namespace {

// The body limit given to every reader: a 64-byte body completes, while a declared or streamed
// 65th byte fails.
constexpr qsizetype MaxBody = 64;

// One row of the table; Status and Body are only compared when Expected is Complete, so failing
// rows carry 0 and an empty body.
struct ResponseCase
{
    const char* Name;
    QByteArray Bytes;
    // Whether the server hangs up after the bytes.
    bool HangUp;
    State Expected;
    int Status;
    QByteArray Body;
};

// PrintToStringParamName below builds each test's name through this, so every Name must be unique
// and usable as a test name.
void PrintTo(const ResponseCase& responseCase, std::ostream* out)
{
    *out << responseCase.Name;
}

class HttpResponseReaderCases : public ::testing::TestWithParam<ResponseCase>
{};

// Every case is read whole, and again one byte at a time, as a connection may deliver it.
TEST_P(HttpResponseReaderCases, ReadsTheResponseOrFailsIt)
{
    const ResponseCase& c = GetParam();
    // The first pass uses the whole length as one piece, the second one byte; for the empty
    // NothingAtAll case both loops run zero times and only End is tested.
    for (const qsizetype piece : {c.Bytes.size(), qsizetype{1}}) {
        HttpResponseReader reader(MaxBody);
        for (qsizetype at = 0; at < c.Bytes.size(); at += piece)
            reader.Read(QByteArrayView(c.Bytes).sliced(at, std::min(piece, c.Bytes.size() - at)));
        // Rows without a hang-up check either a response still in progress or a failure found from
        // the bytes alone, such as a bound being passed.
        if (c.HangUp)
            reader.End();
        EXPECT_EQ(reader.Progress(), c.Expected) << piece;
        if (c.Expected != State::Complete)
            continue;
        EXPECT_EQ(reader.StatusCode(), c.Status) << piece;
        EXPECT_EQ(reader.Body(), c.Body) << piece;
    }
}

QByteArray Padding(qsizetype size)
{
    return QByteArray(size, 'x');
}

// In the bound cases, 17 is the length of "HTTP/1.1 200 OK\r\n", 5 is "X: " plus the field's
// "\r\n", and 2 is the closing blank line. So HeadersAtTheBound makes the header section exactly
// MaxHeaderSize long, and HeadersPastTheBound one byte more. In ChunksPastTheBound the hex size 40
// is 64 bytes, filling the body, so announcing one more chunk fails without any hang-up. Extra
// bytes after a Content-Length body are ignored, and 1xx interim responses other than 101 are
// skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpResponseReaderCases,
    ::testing::Values(
        ResponseCase{"ContentLength", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more",
                     false, State::Complete, 200, "hello"},
        ResponseCase{"ContentLengthRepeated",
                     "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\ncontent-length: 2\r\n\r\nhi",
                     false, State::Complete, 200, "hi"},
        ResponseCase{"ContentLengthsDiffer",
                     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nhi!",
                     true,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"ContentLengthNotANumber",
                     "HTTP/1.1 200 OK\r\nContent-Length: -2\r\n\r\nhi",
                     true,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"ContentLengthCutShort",
                     "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello",
                     true,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"ContentLengthStillComing",
                     "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello",
                     false,
                     State::Reading,
                     0,
                     {}},
        ResponseCase{"ZeroContentLength", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
                     false, State::Complete, 404, ""},
        ResponseCase{"Chunked",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "5;name=value\r\nhello\r\nA\r\n, chunked!\r\n0\r\nTrailer: x\r\n\r\n",
                     false, State::Complete, 200, "hello, chunked!"},
        ResponseCase{"ChunkedWinsOverContentLength",
                     "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "2\r\nhi\r\n0\r\n\r\n",
                     false, State::Complete, 200, "hi"},
        ResponseCase{"ChunkedCutShort",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel",
                     true,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"ChunkedWithoutTheLastChunk",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
                     true,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{
            "ChunkSizeNotHex",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x5\r\nhello\r\n0\r\n\r\n",
            true,
            State::Failed,
            0,
            {}},
        ResponseCase{"ChunkLongerThanItsSize",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n",
                     true,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"UntilClose", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nto the end",
                     true, State::Complete, 200, "to the end"},
        ResponseCase{
            "UntilCloseStillComing", "HTTP/1.1 200 OK\r\n\r\nto the", false, State::Reading, 0, {}},
        ResponseCase{"OtherTransferCodingRunsUntilClose",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\nContent-Length: 1\r\n"
                     "\r\nraw",
                     true, State::Complete, 200, "raw"},
        ResponseCase{"NoContentHasNoBody", "HTTP/1.1 204 No Content\r\n\r\n", false,
                     State::Complete, 204, ""},
        ResponseCase{"InterimResponsesAreSkipped",
                     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
                     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                     false, State::Complete, 200, "ok"},
        ResponseCase{"BareLineFeedsAndFoldedLines",
                     "HTTP/1.1 200\nX-Folded: a\n  b\nContent-Length:3\n\nabc", false,
                     State::Complete, 200, "abc"},
        ResponseCase{
            "HeadersCutShort", "HTTP/1.1 200 OK\r\nContent-Le", true, State::Failed, 0, {}},
        ResponseCase{"NothingAtAll", "", true, State::Failed, 0, {}},
        ResponseCase{"NotHttp", "SSH-2.0-OpenSSH_9.2\r\n\r\n", true, State::Failed, 0, {}},
        ResponseCase{
            "HtmlInsteadOfAStatusLine", "<html>\n<body>hello</body>\n", true, State::Failed, 0, {}},
        ResponseCase{"StatusNotThreeDigits", "HTTP/1.1 20 OK\r\n\r\n", true, State::Failed, 0, {}},
        ResponseCase{"HttpTwoStatusLine", "HTTP/2 200\r\n\r\n", true, State::Failed, 0, {}},
        ResponseCase{"SwitchingProtocols",
                     "HTTP/1.1 101 Switching Protocols\r\n\r\n",
                     true,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"HeaderLineWithoutAColon",
                     "HTTP/1.1 200 OK\r\nno colon\r\n\r\n",
                     true,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"SpaceBeforeTheColon",
                     "HTTP/1.1 200 OK\r\nContent-Length : 2\r\n\r\nhi",
                     true,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{
            "FoldedFirstLine", "HTTP/1.1 200 OK\r\n folded\r\n\r\n", true, State::Failed, 0, {}},
        ResponseCase{"HeadersAtTheBound",
                     "HTTP/1.1 200 OK\r\nX: " +
                         Padding(HttpResponseReader::MaxHeaderSize - 17 - 5 - 2) + "\r\n\r\nbody",
                     true, State::Complete, 200, "body"},
        ResponseCase{"HeadersPastTheBound",
                     "HTTP/1.1 200 OK\r\nX: " +
                         Padding(HttpResponseReader::MaxHeaderSize - 17 - 5 - 1) + "\r\n\r\nbody",
                     true,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"AStatusLineWithoutEnd",
                     "HTTP/1.1 200 " + Padding(2 * HttpResponseReader::MaxHeaderSize),
                     false,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"TrailersPastTheBound",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: " +
                         Padding(HttpResponseReader::MaxHeaderSize) + "\r\n\r\n",
                     true,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"BodyAtTheBound",
                     "HTTP/1.1 200 OK\r\nContent-Length: 64\r\n\r\n" + Padding(MaxBody), false,
                     State::Complete, 200, Padding(MaxBody)},
        ResponseCase{"ContentLengthPastTheBound",
                     "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n",
                     false,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"UntilClosePastTheBound",
                     "HTTP/1.1 200 OK\r\n\r\n" + Padding(MaxBody + 1),
                     false,
                     State::Failed,
                     0,
                     {}},
        ResponseCase{"ChunksPastTheBound",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" +
                         Padding(MaxBody) + "\r\n1\r\n",
                     false,
                     State::Failed,
                     0,
                     {}}),
    ::testing::PrintToStringParamName());

// Headers come from the final response only, so the interim Location is ignored. Names match in
// any case, repeated fields are joined with ", ", and a missing field reads as empty.
TEST(HttpResponseReader, KeepsTheFinalResponsesHeaderFieldsInAnyCase)
{
    HttpResponseReader reader(MaxBody);
    reader.Read("HTTP/1.1 100 Continue\r\nLocation: /interim\r\n\r\n"
                "HTTP/1.1 302 Found\r\nlocation: /moved\r\nVary: a\r\nVARY: b\r\n\r\n");
    // With neither Content-Length nor chunked coding the body runs until close, so the reader is
    // still Reading although the status and headers are already known.
    EXPECT_EQ(reader.Progress(), State::Reading);
    EXPECT_EQ(reader.StatusCode(), 302);
    EXPECT_EQ(reader.Header("Location"), "/moved");
    EXPECT_EQ(reader.Header("vary"), "a, b");
    EXPECT_EQ(reader.Header("Content-Length"), "");
}

} // namespace
