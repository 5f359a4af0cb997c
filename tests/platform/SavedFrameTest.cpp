#include "platform/SavedFrame.h"

#include <gtest/gtest.h>

using Vellumory::Platform::SavedFrame;

namespace {

const QList<QRect> kOneScreen{QRect(0, 0, 1440, 900)};
// A second screen to the right of the first, smaller than the minimum frame is high.
const QList<QRect> kTwoScreens{QRect(0, 0, 1440, 900), QRect(1440, 0, 300, 150)};

TEST(SavedFrameTest, FrameIsFittedOntoTheScreenItOverlapsMost)
{
    struct Case
    {
        const char* text;
        QList<QRect> screens;
        std::optional<QRect> expected;
    };
    const Case cases[] = {
        {"40 30 520 380", kOneScreen, QRect(40, 30, 520, 380)},
        // Larger than the screen: as large as the screen, and on it.
        {"0 0 40000 40000", kOneScreen, QRect(0, 0, 1440, 900)},
        {"0 0 2147483647 2147483647", kOneScreen, QRect(0, 0, 1440, 900)},
        {"2147483647 2147483647 2147483647 2147483647", kOneScreen, std::nullopt},
        {"-2147483648 -2147483648 2147483647 2147483647", kOneScreen, std::nullopt},
        {"-100 -50 2147483647 2147483647", kOneScreen, QRect(0, 0, 1440, 900)},
        // Too small: the minimum size.
        {"10 10 1 1", kOneScreen, QRect(10, 10, 320, 200)},
        // Hanging over an edge: moved back onto the screen.
        {"1300 800 400 300", kOneScreen, QRect(1040, 600, 400, 300)},
        {"-30 -20 400 300", kOneScreen, QRect(0, 0, 400, 300)},
        // Mostly on the second screen, which is smaller than the minimum: the whole screen.
        {"1450 10 200 100", kTwoScreens, QRect(1440, 0, 300, 150)},
        // On no screen, or no frame at all: nothing to restore.
        {"50000 50000 300 200", kOneScreen, std::nullopt},
        {"1e9 0 300 200", kOneScreen, std::nullopt},
        {"0 0 2147483648 300", kOneScreen, std::nullopt},
        {"1 2 0 10", kOneScreen, std::nullopt},
        {"1 2 3", kOneScreen, std::nullopt},
        {"40 30 520 380", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SavedFrame::Restore(QString::fromLatin1(c.text), c.screens), c.expected)
            << c.text;
    }
}

TEST(SavedFrameTest, FormatReadsBack)
{
    const QRect frame(-20, 35, 640, 480);
    EXPECT_EQ(SavedFrame::Format(frame), QStringLiteral("-20 35 640 480"));
    EXPECT_EQ(SavedFrame::Restore(SavedFrame::Format(frame), kOneScreen), QRect(0, 35, 640, 480));
}

} // namespace
