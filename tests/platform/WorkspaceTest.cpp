/*
 * Tests how Workspace reports and activates running applications. In the test process, which runs
 * on the offscreen platform, it must report no applications and ignore activation requests. On a
 * private X server, in a child process of its own, a window manager and two terminals are started.
 * The checks then confirm their order, which one is frontmost, that activation is reported, and
 * that a killed terminal is seen as terminated. The helpers each take a fresh snapshot from
 * Workspace::Instance() and match it by process id.
 */
#include "platform/Workspace.h"

#include "PrivateXServer.h"
#include "platform/x11/X11Connection.h"

#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace Vellumory::Platform;
using namespace Vellumory::Testing;

namespace {

// X server, window manager and terminals all start asynchronously, so every poll gets this
// generous limit.
constexpr int WaitMs = 20000;

// Returns a copy of the entry whose process id matches, or nullopt when the current snapshot lacks
// it.
std::optional<RunningApplication> Running(qint64 pid)
{
    const std::vector<RunningApplication> running = Workspace::Instance().RunningApplications();
    const auto found = std::find_if(running.begin(), running.end(), [pid](const auto& app) {
        return app.ProcessIdentifier == pid;
    });
    return found == running.end() ? std::nullopt : std::optional(*found);
}

bool IsFrontmost(qint64 pid)
{
    const std::optional<RunningApplication> front = Workspace::Instance().FrontmostApplication();
    return front && front->ProcessIdentifier == pid;
}

bool WindowManagerRunning()
{
    const std::optional<X11Connection> x11 = CurrentX11Connection();
    // An EWMH window manager puts its check window in this root property, so a non-empty
    // one-window value means it has taken over.
    const xcb_atom_t check = InternAtoms(x11->Connection, {"_NET_SUPPORTING_WM_CHECK"}).front();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x11->Connection,
        xcb_get_property(x11->Connection, 0, x11->Root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool running = reply && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return running;
}

void CheckWorkspaceOnX11()
{
    Workspace& workspace = Workspace::Instance();
    std::vector<RunningApplication> notices;
    // The connection dies with this receiver at function end, before notices goes out of scope.
    QObject receiver;
    QObject::connect(&workspace, &Workspace::DidActivateApplication, &receiver,
                     [&notices](const RunningApplication& app) { notices.push_back(app); });

    XClient windowManager(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // Clients started before the window manager has taken over may be left unmanaged.
    ASSERT_TRUE(QTest::qWaitFor(WindowManagerRunning, WaitMs));
    XClient first(QStringLiteral("xterm"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Running(first.ProcessId()).has_value(); }, WaitMs));
    // The second terminal starts only after the first is listed, so their start order is fixed.
    XClient second(QStringLiteral("xterm"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsFrontmost(second.ProcessId()); }, WaitMs));

    // Oldest first, each a regular application that runs.
    const std::vector<RunningApplication> running = workspace.RunningApplications();
    // std::find compares whole entries, so the process id, the flag and the policy must all match.
    const RunningApplication firstApp{first.ProcessId(), false, ActivationPolicy::Regular};
    const RunningApplication secondApp{second.ProcessId(), false, ActivationPolicy::Regular};
    const auto firstAt = std::find(running.begin(), running.end(), firstApp);
    const auto secondAt = std::find(running.begin(), running.end(), secondApp);
    ASSERT_NE(firstAt, running.end());
    ASSERT_NE(secondAt, running.end());
    // Iterator order is list order, so the older terminal must come earlier.
    EXPECT_LT(firstAt, secondAt);
    EXPECT_FALSE(workspace.IsTerminated(firstApp));

    // Activation of the first one brings it to the front and is reported.
    workspace.Activate(firstApp, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return IsFrontmost(first.ProcessId()); }, WaitMs));
    // Only the most recent notice counts, so an earlier activation of the second terminal does not
    // matter.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !notices.empty() && notices.back() == firstApp; }, WaitMs));

    first.Kill();
    EXPECT_TRUE(QTest::qWaitFor([&] { return workspace.IsTerminated(firstApp); }, WaitMs));
    EXPECT_FALSE(Running(first.ProcessId()));
    // With the first terminal gone, the front falls back to the second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return IsFrontmost(second.ProcessId()); }, WaitMs));
}

} // namespace

TEST(Workspace, WithoutX11ThereIsNothing)
{
    Workspace& workspace = Workspace::Instance();
    EXPECT_EQ(workspace.FrontmostApplication(), std::nullopt);
    EXPECT_TRUE(workspace.RunningApplications().empty());
    // Without X11 these calls must simply return.
    workspace.Activate({1, false, ActivationPolicy::Regular}, 0);
    workspace.ActivateOnCurrentDesktop(1, 0);
}

// Runs on a private X server with a window manager and two terminals.
TEST(Workspace, ApplicationsOnAnXServer)
{
    PrivateXServer server;
    if (!server.Available()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    // Threadsafe style re-runs the test program, so the checks get fresh process-wide state on the
    // private server.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only when every check passed; failures reach stderr.
    EXPECT_EXIT(RunChecksAndExit(CheckWorkspaceOnX11), testing::ExitedWithCode(0), "");
}
