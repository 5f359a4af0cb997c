#pragma once

// The other applications on an X11 desktop, through the window manager's EWMH properties: which
// one is frontmost, which are running, bringing one to the front, and the notice that another
// one became active. An application is a process id with the managed windows that name it in
// _NET_WM_PID. Outside X11 there are none and nothing is reported.

#include "platform/RunningApplication.h"
#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <array>
#include <optional>
#include <vector>

namespace Vellumory::Platform {

class Workspace : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    static Workspace& Instance();

    // The application of the active window, or none when no window of a known process is active.
    std::optional<RunningApplication> FrontmostApplication() const;
    // The running applications in the order their first window was managed, oldest first.
    std::vector<RunningApplication> RunningApplications() const;
    // An application has terminated once no managed window names it any more.
    bool IsTerminated(const RunningApplication& application) const;
    // Brings every ordinary, not minimised window of the application to the front, its topmost
    // last so that it ends up active. The timestamp is that of the input event that asked for it.
    void Activate(const RunningApplication& application, quint32 timestamp);
    // Asks the window manager to minimise every ordinary window of the other applications, the
    // nearest an X11 desktop comes to hiding them.
    void MinimizeOtherApplications();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // Another application than the one before became active.
    void DidActivateApplication(const Vellumory::Platform::RunningApplication& application);

private:
    explicit Workspace(QObject* parent);

    struct ClientWindow
    {
        xcb_window_t Window = XCB_WINDOW_NONE;
        qint64 ProcessIdentifier = 0;
        bool Ordinary = false;
    };

    enum Atom
    {
        NetActiveWindow,
        NetClientList,
        NetClientListStacking,
        NetWmPid,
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
    // Sends a client message about window to the window manager, through the root window.
    void SendToWindowManager(xcb_window_t window, xcb_atom_t type,
                             std::array<quint32, 3> data) const;
    std::optional<qint64> FrontmostProcess() const;

    std::optional<X11Connection> x11_;
    std::vector<xcb_atom_t> atoms_;
    std::optional<qint64> activeProcess_;
};

} // namespace Vellumory::Platform
