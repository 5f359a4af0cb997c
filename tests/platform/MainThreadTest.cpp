/*
 * Checks PostToMainThread. Posted work waits for the event loop and runs in posting order on the
 * main thread, even when it was posted from another thread. Work given an owner is dropped once
 * that owner is deleted.
 */
#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using Vellumory::Platform::PostToMainThread;

TEST(MainThread, PostedWorkRunsLaterInOrderOnTheMainThread)
{
    std::vector<int> seen;
    const auto mainThread = std::this_thread::get_id();
    PostToMainThread([&] { seen.push_back(1); });
    std::thread([&] {
        PostToMainThread([&] {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            seen.push_back(2);
        });
    }).join();
    // No events have been processed yet; qWaitFor turns the loop until both have run.
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2u; }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(MainThread, WorkOfAnOwnerIsDroppedWithIt)
{
    std::vector<int> seen;
    auto kept = std::make_unique<QObject>();
    auto dropped = std::make_unique<QObject>();
    PostToMainThread(kept.get(), [&] { seen.push_back(1); });
    PostToMainThread(dropped.get(), [&] { seen.push_back(2); });
    PostToMainThread([&] { seen.push_back(3); });
    // The owner is deleted before the loop turns, so its work is dropped and only two entries ever
    // arrive.
    dropped.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2u; }));
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
}
