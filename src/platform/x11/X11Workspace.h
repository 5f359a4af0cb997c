#pragma once

// The other applications on an X11 desktop, through the window manager's EWMH properties. An
// application is a process id with the managed windows that name it in _NET_WM_PID.

#include "platform/Workspace.h"
#include "platform/x11/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <array>
#include <optional>
#include <vector>

namespace Vellumory::Platform {

class X11Workspace final : public Workspace, public QAbstractNativeEventFilter
{
public:
    X11Workspace(const X11Connection& x11, QObject* parent);

    std::optional<RunningApplication> FrontmostApplication() const override;
    std::vector<RunningApplication> RunningApplications() const override;
    void Activate(const RunningApplication& application, quint32 timestamp) override;
    void MinimizeOtherApplications() override;
    void ActivateOnCurrentDesktop(WId window, quint32 timestamp) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct ClientWindow
    {
        xcb_window_t Window = XCB_WINDOW_NONE;
        qint64 ProcessIdentifier = 0;
        bool Ordinary = false;
    };

    enum Atom
    {
        NetActiveWindow,
        NetCurrentDesktop,
        NetClientList,
        NetClientListStacking,
        NetWmPid,
        NetWmDesktop,
        NetWmWindowType,
        NetWmWindowTypeNormal,
        NetWmWindowTypeDialog,
        NetWmState,
        NetWmStateHidden,
        WmChangeState,
        AtomCount,
    };

    xcb_window_t ActiveWindow() const;
    // The windows that a property of the root window lists.
    std::vector<xcb_window_t> WindowList(xcb_atom_t property) const;
    std::vector<ClientWindow> ClientWindows(const std::vector<xcb_window_t>& windows) const;
    bool IsMinimised(xcb_window_t window) const;
    // A desktop number: the one in view, or the one a window is on; none when it is not known.
    std::optional<quint32> Desktop(xcb_window_t window, xcb_atom_t property) const;
    // Sends a client message about window to the window manager, through the root window.
    void SendToWindowManager(xcb_window_t window, xcb_atom_t type,
                             std::array<quint32, 3> data) const;
    std::optional<qint64> FrontmostProcess() const;

    X11Connection x11_;
    std::vector<xcb_atom_t> atoms_;
    std::optional<qint64> activeProcess_;
};

} // namespace Vellumory::Platform
