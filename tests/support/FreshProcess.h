#pragma once

// Checks that need a process of their own (fresh process-wide state, another Qt platform) run
// in a "threadsafe" death test: a new copy of the test program that runs the test up to
// EXPECT_EXIT and there runs the checks:
//
//     GTEST_FLAG_SET(death_test_style, "threadsafe");
//     EXPECT_EXIT(RunChecksAndExit(Checks), testing::ExitedWithCode(0), "");

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace Vellumory::Testing {

// Runs the checks, writes each failure to stderr, where the parent's report shows it (a death
// test's child forwards no test events), and ends the process with status 0 when all passed,
// else 1.
[[noreturn]] inline void RunChecksAndExit(void (*checks)())
{
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        checks();
    }
    bool failed = false;
    for (int i = 0; i < results.size(); ++i) {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        if (result.failed()) {
            failed = true;
            std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "",
                         result.line_number(), result.message());
        }
    }
    std::exit(failed ? 1 : 0);
}

} // namespace Vellumory::Testing
