/*
 * Checks that VersionNumber::Parse accepts and rejects the right strings, and that parsed versions
 * order part by part. The accepted cases have two to four dot-separated decimal numbers within int
 * range. Whitespace and a leading plus may surround each part, and absent parts are stored as -1.
 */
#include "desktop/sys/VersionNumber.h"

#include <QString>
#include <gtest/gtest.h>

using Vellumory::Desktop::Sys::VersionNumber;

namespace {

// On a failed parse the expectation records the text but a default VersionNumber is still
// returned, so the loop goes on and the comparison that follows fails as well.
VersionNumber Read(const char* text)
{
    const std::optional<VersionNumber> version = VersionNumber::Parse(QString::fromUtf8(text));
    EXPECT_TRUE(version) << text;
    return version.value_or(VersionNumber{});
}

} // namespace

TEST(VersionNumber, ReadsTwoToFourNumbersWithAbsentPartsAsMinusOne)
{
    struct Case
    {
        const char* text;
        VersionNumber expected;
    };
    const Case cases[] = {
        {"1.2", {1, 2, -1, -1}},      {"1.2.3", {1, 2, 3, -1}},
        {"1.2.3.4", {1, 2, 3, 4}},    {"01.2", {1, 2, -1, -1}},
        {" +1 . 2 ", {1, 2, -1, -1}}, {"\t1\n.\v2\f.\r3", {1, 2, 3, -1}},
        {"-0.5", {0, 5, -1, -1}},     {"2147483647.0", {2147483647, 0, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

TEST(VersionNumber, RejectsWhatIsNoVersion)
{
    for (const char* text :
         {"",           "1",        "1.2.3.4.5", "1..2",     ".1.2",         "1.2.",
          "1.2.0-beta", "1.3-beta", "-1.2",      "1.-2",     "2147483648.0", "99999999999.1",
          "1 2.3",      "+.1",      "a.b",       "1.2 beta", "1,2",          "1.2\u00a0",
          "\u0661.2",   "0x1.2",    "+-1.2"}) {
        EXPECT_FALSE(VersionNumber::Parse(QString::fromUtf8(text))) << text;
    }
}

TEST(VersionNumber, OrdersByMajorMinorBuildRevision)
{
    struct Case
    {
        const char* lower;
        const char* higher;
    };
    // Absent parts read as -1, so "1.2" stands below "1.2.0" (-1 against 0). "1.9" below "1.10"
    // shows that the parts compare as numbers, not as text.
    const Case cases[] = {
        {"1.2", "1.2.0"}, {"1.2.0", "1.2.0.0"}, {"1.9", "1.10"},    {"1.2.9.9", "1.3"},
        {"1.2", "2.0"},   {"0.9.9", "1.0"},     {"1.2.3", "1.2.4"}, {"1.2.3.4", "1.2.3.5"},
    };
    for (const Case& c : cases) {
        EXPECT_LT(Read(c.lower), Read(c.higher)) << c.lower << " < " << c.higher;
        EXPECT_GT(Read(c.higher), Read(c.lower)) << c.higher << " > " << c.lower;
    }
    EXPECT_EQ(Read("01.2"), Read("1.2"));
    EXPECT_EQ(Read("1.2.0"), Read(" 1 .2. +0"));
}
