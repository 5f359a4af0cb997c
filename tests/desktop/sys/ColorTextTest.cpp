/*
 * Checks that ColorText writes float colour components as the shortest text that reads back to the
 * same float, and reads exactly four comma-separated decimal fields into an RGBA Color while
 * refusing every other shape. Format and Parse are also run under a German default locale to show
 * that the decimal point does not follow the locale. SameFloat gives every check a bit-exact
 * comparison, so signed zeros and NaN are tested as values rather than through float equality.
 */
#include "desktop/sys/ColorText.h"

#include <QLocale>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using Vellumory::Desktop::Sys::Color;
using Vellumory::Desktop::Sys::ColorText;

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Compares bit patterns so that 0 and -0 count as different, which == would not do, and lets any
// NaN match any NaN, which == never does; NaN sign and payload are ignored.
bool SameFloat(float a, float b)
{
    return std::isnan(a) ? std::isnan(b)
                         : std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Text switches to scientific form, with a capital E and a signed exponent of at least two digits,
// once fixed form stops being the shorter choice: 1e8 stays "100000000" but 1e9 becomes "1E+09",
// and 1e-5 becomes "1E-05". 123456789 has no exact float; the nearest one is 123456792, and
// "123456790" is the shortest text that still picks it.
TEST(ColorText, ComponentsAreWrittenAsTheShortestFixedOrScientificText)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {0.5f, "0.5"},
        {1.0f, "1"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {76.0f / 255.0f, "0.29803923"},
        {0.0001f, "0.0001"},
        {0.00015f, "0.00015"},
        {0.00001f, "1E-05"},
        {0.000012f, "1.2E-05"},
        {12.5f, "12.5"},
        {-0.25f, "-0.25"},
        {100000000.0f, "100000000"},
        {123456789.0f, "123456790"},
        {1e9f, "1E+09"},
        {1.5e10f, "1.5E+10"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {NaN, "NaN"},
        {Inf, "Infinity"},
        {-Inf, "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorText::FormatComponent(c.value), QString(c.text)) << c.text;
    }
}

// The fixed seed makes the 20000 random bit patterns the same on every run; they cover NaNs,
// infinities and subnormals as well as ordinary values.
TEST(ColorText, EveryWrittenComponentReadsBackAsTheSameFloat)
{
    std::mt19937 random(2024);
    for (int i = 0; i < 20000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        const QString text = ColorText::FormatComponent(value);
        const std::optional<float> read = ColorText::ParseComponent(text);
        // ASSERT ends the test at the first mismatch rather than reporting up to 20000 failures.
        ASSERT_TRUE(read && SameFloat(*read, value)) << qPrintable(text);
    }
    // Every 8-bit channel value divided by 255 must also survive the round trip.
    for (int byte = 0; byte < 256; ++byte) {
        const float value = float(byte) / 255.0f;
        EXPECT_TRUE(
            SameFloat(*ColorText::ParseComponent(ColorText::FormatComponent(value)), value));
    }
}

TEST(ColorText, ColoursAreFourComponentsWithPointsWhateverTheLocale)
{
    const QLocale saved;
    // German writes a comma as its decimal separator, which would collide with the field separator
    // if Format or Parse followed the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ColorText::Format(Color::Rgba(0.5f, 0.8f, 1.0f, 0.6f)), QString("0.5,0.8,1,0.6"));
    EXPECT_EQ(ColorText::Parse(u"0.5,0.8,1,0.6"), Color::Rgba(0.5f, 0.8f, 1.0f, 0.6f));
    // Restores the default locale so that later tests are not run under German.
    QLocale::setDefault(saved);

    // System colours carry no RGBA components, so they have no text form.
    EXPECT_EQ(ColorText::Format(Color::SystemText()), std::nullopt);
    EXPECT_EQ(ColorText::Format(Color::SystemTextBackground()), std::nullopt);
}

// Blank space, including tab, newline, vertical tab, form feed and carriage return, may surround a
// field. A sign, a bare leading or trailing point and a signed exponent are all allowed. NaN and
// "infinity" match in any case. Values out of range round instead of failing: 1e39 gives infinity,
// 1e-50 gives a zero of the same sign, 0.00001e44 is 1e39 and so infinity, and 3.4028236e38 lies
// past the midpoint above the largest float and so also gives infinity. An exponent too long to
// hold in an integer still saturates the same way.
TEST(ColorText, ReadsFourDecimalFieldsWithOptionalSpaceAndSigns)
{
    const struct
    {
        const char16_t* text;
        float red, green, blue, alpha;
    } cases[] = {
        {u"0.5,0.8,1,0.6", 0.5f, 0.8f, 1.0f, 0.6f},
        {u"0.5, 0.8, 1, 0.6", 0.5f, 0.8f, 1.0f, 0.6f},
        {u" \t0.5\n,\v0.8\f,\r1 ,0.6  ", 0.5f, 0.8f, 1.0f, 0.6f},
        {u"+.5,5.,1e0,-2E-1", 0.5f, 5.0f, 1.0f, -0.2f},
        {u"0.29803923,00.1,1e+0,-0", 76.0f / 255.0f, 0.1f, 1.0f, -0.0f},
        {u"2,-3,1E-05,1E+09", 2.0f, -3.0f, 0.00001f, 1e9f},
        {u"NaN,infinity,-INFINITY,+Infinity", NaN, Inf, -Inf, Inf},
        {u" +nan , -NaN ,0,0", NaN, NaN, 0.0f, 0.0f},
        {u"1e39,-1e39,1e-50,-1e-50", Inf, -Inf, 0.0f, -0.0f},
        {u"1e99999999999999999999,0.0000000001e-40,0.00001e44,1e-45", Inf, 0.0f, Inf,
         std::numeric_limits<float>::denorm_min()},
        {u"3.4028235e38,3.4028236e38,-1e-99999999999999999999,0.000e99999",
         std::numeric_limits<float>::max(), Inf, -0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const std::optional<Color> color = ColorText::Parse(c.text);
        ASSERT_TRUE(color.has_value()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_TRUE(color->HasRgb());
        const float got[] = {color->red, color->green, color->blue, color->alpha};
        const float want[] = {c.red, c.green, c.blue, c.alpha};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(SameFloat(got[i], want[i]))
                << QString::fromUtf16(c.text).toStdString() << " field " << i << ": " << got[i];
        }
    }
}

// Refused: the wrong number of fields, an empty field, the short form "inf" or a cut-off
// "Infinit", NaN with a payload, hex, an exponent with no digits, a lone point, digit grouping, a
// space or a second sign after the sign, a no-break space, a fullwidth digit and semicolons as
// separators. "0,5" is refused as two fields, not read as a decimal comma.
TEST(ColorText, RejectsAnythingButFourDecimalFields)
{
    const char16_t* cases[] = {
        u"",
        u"0.5,0.8,1",
        u"0.5,0.8,1,0.6,1",
        u"0,5",
        u"0,5,0.8,1,0.6",
        u"0.5,,1,0.6",
        u",,,",
        u"0.5,0.8,1,",
        u"inf,0,0,0",
        u"Infinit,0,0,0",
        u"NaN(1),0,0,0",
        u"0x1,0,0,0",
        u"1e,0,0,0",
        u"1e+,0,0,0",
        u".,0,0,0",
        u"e5,0,0,0",
        u"1.2.3,0,0,0",
        u"1e5.5,0,0,0",
        u"1 000,0,0,0",
        u"1'000,0,0,0",
        u"- 1,0,0,0",
        u"+-1,0,0,0",
        u"++1,0,0,0",
        u"- NaN,0,0,0",
        u"0.5\u00a0,0,0,0",
        u"\uff11,0,0,0",
        u"0.5;0.8;1;0.6",
    };
    for (const char16_t* text : cases) {
        EXPECT_EQ(ColorText::Parse(text), std::nullopt) << QString::fromUtf16(text).toStdString();
    }
}

} // namespace
