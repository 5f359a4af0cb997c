/*
 * Raises SIGTERM, SIGINT and SIGHUP at the test process in turn. For each one it expects a fresh
 * TerminationSignals object to emit TerminationRequested exactly once within five seconds.
 */
#include "platform/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

using Vellumory::Platform::TerminationSignals;

namespace {

TEST(TerminationSignals, TermIntAndHangUpAllAskToQuit)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A new object for each signal, so each spy starts at zero.
        TerminationSignals signals;
        QSignalSpy requested(&signals, &TerminationSignals::TerminationRequested);
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return requested.count() == 1; }, 5000)) << signal;
    }
}

} // namespace
