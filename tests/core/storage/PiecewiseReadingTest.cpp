#include "core/storage/PiecewiseReading.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using Vellumory::Core::Storage::PiecewiseReading;

namespace {

// A reader of the given number of pieces, "0", "1", ..., counting the pieces read.
PiecewiseReading::PieceReader Pieces(int count, int& read)
{
    return [count, &read, text = QString()]() mutable -> std::optional<QString> {
        text += QString::number(read++);
        if (read < count)
            return std::nullopt;
        return text;
    };
}

// Runs the event loop until the reading has handed over its text.
void RunUntil(const std::optional<QString>& complete)
{
    while (!complete)
        QCoreApplication::processEvents();
}

} // namespace

// The text comes whole, and an event posted while it is read is handled between two pieces,
// not after the last.
TEST(PiecewiseReadingTest, ReadsOnePieceATurnAndHandsOverTheWholeText)
{
    QObject owner;
    PiecewiseReading reading(&owner);
    int read = 0;
    std::optional<QString> complete;
    reading.Start(Pieces(5, read), [&complete](QString text) { complete = std::move(text); });
    EXPECT_EQ(read, 1);
    EXPECT_TRUE(reading.IsReading());
    int readWhenPostedRan = -1;
    QTimer::singleShot(0, &owner, [&] { readWhenPostedRan = read; });
    RunUntil(complete);
    EXPECT_EQ(*complete, QStringLiteral("01234"));
    EXPECT_FALSE(reading.IsReading());
    EXPECT_GT(readWhenPostedRan, 0);
    EXPECT_LT(readWhenPostedRan, 5);
}

// Stopping, or starting anew, drops the reading under way: its text is never handed over.
TEST(PiecewiseReadingTest, StoppingOrStartingAnewDropsTheReadingUnderWay)
{
    QObject owner;
    PiecewiseReading reading(&owner);
    int dropped = 0;
    int handedOver = 0;
    reading.Start(Pieces(100, dropped), [&handedOver](const QString&) { ++handedOver; });
    reading.Stop();
    EXPECT_FALSE(reading.IsReading());
    for (int turn = 0; turn < 200; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(handedOver, 0);

    dropped = 0;
    reading.Start(Pieces(100, dropped), [&handedOver](const QString&) { ++handedOver; });
    int read = 0;
    std::optional<QString> complete;
    reading.Start(Pieces(3, read), [&complete](QString text) { complete = std::move(text); });
    RunUntil(complete);
    EXPECT_EQ(*complete, QStringLiteral("012"));
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(handedOver, 0);
}
