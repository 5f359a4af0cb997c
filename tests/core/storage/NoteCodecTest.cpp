/*
 * Checks NoteCodec both ways. Decode must choose UTF-8, UTF-16 or UTF-32 from the byte order mark,
 * read UTF-8 without a mark, and turn malformed or truncated input into replacement characters.
 * Encode must write the UTF-8 mark followed by UTF-8. Each decoding case is one row of a
 * parameterised suite named after the row, and two plain tests cover encoding and the round trip.
 */
#include "core/storage/NoteCodec.h"

#include <gtest/gtest.h>
#include <ostream>

using Vellumory::Core::Storage::NoteCodec;
using namespace Qt::StringLiterals;

namespace {

// The bytes are written as unsigned values, so bytes above 0x7F need no casts inside the brace
// lists.
QByteArray Bytes(std::initializer_list<unsigned char> values)
{
    QByteArray bytes;
    for (unsigned char value : values)
        bytes.append(char(value));
    return bytes;
}

// This builds a string from raw UTF-16 units, so unpaired surrogates can be written, which a
// string literal won't hold.
QString Units(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text.append(QChar(unit));
    return text;
}

struct DecodeCase
{
    const char* Name;
    QByteArray Input;
    QString Expected;
};

// PrintToStringParamName prints each case through this. The printed name becomes the test's name,
// so names must be letters, digits and underscores only.
void PrintTo(const DecodeCase& decodeCase, std::ostream* out)
{
    *out << decodeCase.Name;
}

class NoteCodecDecode : public ::testing::TestWithParam<DecodeCase>
{};

TEST_P(NoteCodecDecode, ReadsTheTextTheMarkChooses)
{
    EXPECT_EQ(NoteCodec::Decode(GetParam().Input), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoteCodecDecode,
    ::testing::Values(
        DecodeCase{"Empty", {}, {}}, DecodeCase{"Utf8MarkOnly", Bytes({0xEF, 0xBB, 0xBF}), {}},
        DecodeCase{"NoMarkIsUtf8", Bytes({0x61, 0x62, 0xC3, 0xA9}), u"ab\u00E9"_s},
        DecodeCase{"Utf8Mark", Bytes({0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x94, 0x94}), u"\U0001F514"_s},
        DecodeCase{"SecondMarkIsText", Bytes({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 0x61}),
                   u"\uFEFFa"_s},
        DecodeCase{"Utf16LE", Bytes({0xFF, 0xFE, 0x61, 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x14, 0xDD}),
                   u"a\u00E9\U0001F514"_s},
        DecodeCase{"Utf16BE", Bytes({0xFE, 0xFF, 0x00, 0x61, 0x20, 0x14}), u"a\u2014"_s},
        DecodeCase{"Utf32LE",
                   Bytes({0xFF, 0xFE, 0x00, 0x00, 0x61, 0x00, 0x00, 0x00, 0x14, 0xF5, 0x01, 0x00}),
                   u"a\U0001F514"_s},
        DecodeCase{"Utf32BE",
                   Bytes({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x01, 0xF3, 0xA8, 0x00, 0x00, 0x00, 0x0A}),
                   u"\U0001F3A8\n"_s},
        DecodeCase{"InvalidUtf8", Bytes({0xC3, 0x28}), u"\uFFFD("_s},
        DecodeCase{"Utf16LoneSurrogate", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x61, 0x00}), u"\uFFFDa"_s},
        DecodeCase{"Utf16OddLength", Bytes({0xFE, 0xFF, 0x00, 0x61, 0x00}), u"a\uFFFD"_s},
        DecodeCase{"Utf32OutOfRangeAndSurrogate",
                   Bytes({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0xD8, 0x00,
                          0x00, 0x00, 0x00, 0x62}),
                   u"\uFFFD\uFFFDb"_s},
        DecodeCase{"Utf32CutShort", Bytes({0xFF, 0xFE, 0x00, 0x00, 0x62, 0x00, 0x00, 0x00, 0x63}),
                   u"b\uFFFD"_s}),
    ::testing::PrintToStringParamName());

TEST(NoteCodec, EncodesMarkThenUtf8AndReplacesUnpairedSurrogates)
{
    const QByteArray mark = Bytes({0xEF, 0xBB, 0xBF});
    EXPECT_EQ(NoteCodec::Encode({}), mark);
    EXPECT_EQ(NoteCodec::Encode(u"abc"_s), mark + "abc");
    // Line endings are not changed: CR LF and LF come out exactly as given.
    EXPECT_EQ(NoteCodec::Encode(u"a\r\nb\n"_s), mark + "a\r\nb\n");
    EXPECT_EQ(NoteCodec::Encode(u"\U0001F44B"_s), mark + Bytes({0xF0, 0x9F, 0x91, 0x8B}));
    // Each unpaired surrogate becomes one replacement character, while the unit between them
    // passes through.
    EXPECT_EQ(NoteCodec::Encode(Units({0xD83D, u'x', 0xDC4B})),
              mark + Bytes({0xEF, 0xBF, 0xBD, 0x78, 0xEF, 0xBF, 0xBD}));
}

TEST(NoteCodec, DecodesWhatItEncodes)
{
    // The text begins with U+FEFF. Encode writes its own mark before it, and Decode must take off
    // only that one.
    const QString text = u"\uFEFF first line\r\nsecond \u2014 \U0001F514\n"_s;
    EXPECT_EQ(NoteCodec::Decode(NoteCodec::Encode(text)), text);
}

} // namespace
