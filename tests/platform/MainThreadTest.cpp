#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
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
    EXPECT_TRUE(seen.empty());
    QTRY_COMPARE(seen.size(), 2u);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}
