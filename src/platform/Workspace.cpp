/*
 * Picks the workspace implementation once per process and adds a termination check built on the
 * list of running applications. Off X11, every query answers empty and every request is ignored.
 */
#include "platform/Workspace.h"

#include "platform/x11/X11Workspace.h"

#include <QCoreApplication>
#include <algorithm>

namespace Vellumory::Platform {

namespace {

// The desktop where the window system tells nothing of other applications.
class NoWorkspace final : public Workspace
{
public:
    explicit NoWorkspace(QObject* parent) : Workspace(parent) {}

    std::optional<RunningApplication> FrontmostApplication() const override { return std::nullopt; }
    std::vector<RunningApplication> RunningApplications() const override { return {}; }
    void Activate(const RunningApplication&, quint32) override {}
    void MinimizeOtherApplications() override {}
    void ActivateOnCurrentDesktop(WId, quint32) override {}
};

} // namespace

Workspace& Workspace::Instance()
{
    // The choice is made on the first call only. A first call before a QGuiApplication exists
    // finds no X11 connection and keeps NoWorkspace for the rest of the process.
    static Workspace* instance = MakeForDisplay<Workspace, X11Workspace, NoWorkspace>(qApp);
    return *instance;
}

bool Workspace::IsTerminated(const RunningApplication& application) const
{
    const std::vector<RunningApplication> running = RunningApplications();
    // Applications are compared by process id alone. Under NoWorkspace the list is empty, so every
    // application counts as terminated.
    return std::none_of(running.begin(), running.end(), [&application](const auto& other) {
        return other.ProcessIdentifier == application.ProcessIdentifier;
    });
}

} // namespace Vellumory::Platform
