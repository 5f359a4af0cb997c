#include "platform/ExitDeadline.h"

#include <gtest/gtest.h>
#include <thread>

using Vellumory::Platform::ExitDeadline;

TEST(ExitDeadline, AProcessThatWouldLingerEndsWithItsStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ExitDeadline::Start(3, std::chrono::milliseconds(100));
            // Like a thread that waits on a resolver at teardown.
            std::this_thread::sleep_for(std::chrono::minutes(5));
        },
        testing::ExitedWithCode(3), "");
}
