/*
 * Tests that UpdateManifest::ReadVersion takes a version only from the "version" member of a JSON
 * object, and only when that member is a version string or a non-integer number. It also tests
 * that a body longer than MaxSize bytes is refused as a whole.
 */
#include "desktop/sys/UpdateManifest.h"

#include <gtest/gtest.h>

using Vellumory::Desktop::Sys::UpdateManifest;
using Vellumory::Desktop::Sys::VersionNumber;

TEST(UpdateManifest, ReadsTheVersionMemberOfAJsonObjectOnly)
{
    struct Case
    {
        QByteArray body;
        std::optional<VersionNumber> expected;
    };
    // -1 marks a version component that was not given. The number 1.5 is read as 1.5, but the
    // integer 2, a suffixed string, null, an array, a missing member and text that is not a JSON
    // object all give nothing.
    const Case cases[] = {
        {R"({"version": "1.3.0", "url": "https://example.invalid/"})", VersionNumber{1, 3, 0, -1}},
        {R"({"version": 1.5})", VersionNumber{1, 5, -1, -1}},
        {R"({"version": 2})", std::nullopt},
        {R"({"version": "1.3-beta"})", std::nullopt},
        {R"({"version": null})", std::nullopt},
        {R"({"version": ["1.2"]})", std::nullopt},
        {R"({"url": "https://example.invalid/"})", std::nullopt},
        {R"(["1.2"])", std::nullopt},
        {R"("1.2")", std::nullopt},
        {"1.5", std::nullopt},
        {R"({"version": "1.2")", std::nullopt},
        {"<html>Not found</html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateManifest::ReadVersion(c.body), c.expected) << c.body.constData();
}

TEST(UpdateManifest, ABodyBeyondTheBoundIsNoManifest)
{
    const QByteArray manifest = R"({"version": "9.0", "padding": ")";
    const QByteArray end = R"("})";
    // Builds a body of exactly size bytes by filling the padding string with 'x'. MaxSize is still
    // read, and MaxSize + 1 is refused.
    const auto padded = [&](qsizetype size) {
        return manifest + QByteArray(size - manifest.size() - end.size(), 'x') + end;
    };
    EXPECT_EQ(UpdateManifest::ReadVersion(padded(UpdateManifest::MaxSize)),
              (VersionNumber{9, 0, -1, -1}));
    EXPECT_FALSE(UpdateManifest::ReadVersion(padded(UpdateManifest::MaxSize + 1)));
}
