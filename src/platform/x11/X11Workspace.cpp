/*
 * Reads the window manager's EWMH properties on the root window and on client windows to find the
 * running applications and the frontmost one, and sends client messages through the root to
 * activate or iconify their windows. Every query goes through GetProperty and PropertyValues,
 * which read 32-bit items and yield nothing on any failure. ClientWindows turns window lists into
 * process ids with an ordinary flag, and RunningApplications groups those by process. The
 * constructor selects property changes on the root and installs the object as a native event
 * filter, so nativeEventFilter sees each change of _NET_ACTIVE_WINDOW and signals when the
 * frontmost process differs from activeProcess_.
 */
#include "platform/x11/X11Workspace.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Vellumory::Platform {

namespace {

// A property's values of the given format (32-bit items), or nothing when the window or the
// property is gone.
std::vector<quint32> PropertyValues(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    std::vector<quint32> values;
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, &error);
    // Any error is dropped. A missing window or property comes back as a null reply or one of
    // another format, and both give an empty result.
    std::free(error);
    if (!reply) {
        return values;
    }
    // The value length is in bytes, so dividing by 4 counts the 32-bit items. For example, 12
    // bytes give 3 windows.
    const int length = xcb_get_property_value_length(reply) / 4;
    // A property of another format, or one that is empty, is treated as absent rather than
    // misread.
    if (reply->format == 32 && length > 0) {
        values.resize(length);
        std::memcpy(values.data(), xcb_get_property_value(reply), values.size() * 4);
    }
    std::free(reply);
    return values;
}

xcb_get_property_cookie_t GetProperty(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type)
{
    // Long enough for any window list a desktop holds.
    constexpr quint32 MaxItems = 1u << 16;
    // The 0 before the window keeps the property on the server instead of deleting it once it is
    // read. The request is only sent here, and the reply is read later through the cookie, so
    // several requests can be outstanding at once.
    return xcb_get_property(connection, 0, window, property, type, 0, MaxItems);
}

} // namespace

X11Workspace::X11Workspace(const X11Connection& x11, QObject* parent) : Workspace(parent), x11_(x11)
{
    // The names follow the order of the Atom enumeration, because atoms_ is indexed by it.
    atoms_ =
        InternAtoms(x11_.Connection, {"_NET_ACTIVE_WINDOW", "_NET_CURRENT_DESKTOP",
                                      "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING",
                                      "_NET_WM_PID", "_NET_WM_DESKTOP", "_NET_WM_WINDOW_TYPE",
                                      "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
                                      "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "WM_CHANGE_STATE"});
    // The root's property changes tell when the active window changes. The event mask is kept
    // per client, so the bits Qt already selected on the root stay selected.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        x11_.Connection, xcb_get_window_attributes(x11_.Connection, x11_.Root), nullptr);
    // When the attributes can't be read, property changes are not selected, and nativeEventFilter
    // never hears of a new active window.
    if (attributes) {
        const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(attributes);
        Accepted(x11_.Connection, xcb_change_window_attributes_checked(x11_.Connection, x11_.Root,
                                                                       XCB_CW_EVENT_MASK, &mask));
    }
    // This is read before the filter is installed, so the first change is compared against the
    // application that is in front now.
    activeProcess_ = FrontmostProcess();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

xcb_window_t X11Workspace::ActiveWindow() const
{
    const std::vector<xcb_window_t> active = WindowList(atoms_[NetActiveWindow]);
    // The active window is the first item of _NET_ACTIVE_WINDOW. A missing property, or one that
    // is not a window list, gives XCB_WINDOW_NONE.
    return active.empty() ? xcb_window_t{XCB_WINDOW_NONE} : active.front();
}

std::vector<xcb_window_t> X11Workspace::WindowList(xcb_atom_t property) const
{
    return PropertyValues(x11_.Connection,
                          GetProperty(x11_.Connection, x11_.Root, property, XCB_ATOM_WINDOW));
}

std::vector<X11Workspace::ClientWindow>
X11Workspace::ClientWindows(const std::vector<xcb_window_t>& windows) const
{
    xcb_connection_t* connection = x11_.Connection;
    // Both requests for every window are sent before any reply is awaited. This turns one round
    // trip per window into replies that are read in order.
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows) {
        cookies.emplace_back(
            GetProperty(connection, window, atoms_[NetWmPid], XCB_ATOM_CARDINAL),
            GetProperty(connection, window, atoms_[NetWmWindowType], XCB_ATOM_ATOM));
    }
    std::vector<ClientWindow> clients;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::vector<quint32> pid = PropertyValues(connection, cookies[i].first);
        const std::vector<quint32> types = PropertyValues(connection, cookies[i].second);
        // A window with no _NET_WM_PID, or with 0 there, can't be tied to a process and is left
        // out.
        if (pid.empty() || pid.front() == 0) {
            continue;
        }
        // A managed window without a type is a normal one.
        const bool ordinary =
            types.empty() || std::any_of(types.begin(), types.end(), [this](quint32 type) {
                return type == atoms_[NetWmWindowTypeNormal] ||
                       type == atoms_[NetWmWindowTypeDialog];
            });
        // A window whose type list holds normal or dialog anywhere counts as ordinary, even
        // alongside other types.
        clients.push_back({windows[i], qint64(pid.front()), ordinary});
    }
    return clients;
}

bool X11Workspace::IsMinimised(xcb_window_t window) const
{
    const std::vector<quint32> states = PropertyValues(
        x11_.Connection, GetProperty(x11_.Connection, window, atoms_[NetWmState], XCB_ATOM_ATOM));
    // A window counts as minimised when _NET_WM_STATE holds _NET_WM_STATE_HIDDEN. A window without
    // the property counts as shown.
    return std::find(states.begin(), states.end(), atoms_[NetWmStateHidden]) != states.end();
}

std::optional<quint32> X11Workspace::Desktop(xcb_window_t window, xcb_atom_t property) const
{
    const std::vector<quint32> values = PropertyValues(
        x11_.Connection, GetProperty(x11_.Connection, window, property, XCB_ATOM_CARDINAL));
    return values.empty() ? std::nullopt : std::optional(values.front());
}

std::optional<qint64> X11Workspace::FrontmostProcess() const
{
    const xcb_window_t active = ActiveWindow();
    if (active == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    // This gives none when the active window has no usable process id.
    const std::vector<ClientWindow> clients = ClientWindows({active});
    if (clients.empty()) {
        return std::nullopt;
    }
    return clients.front().ProcessIdentifier;
}

std::optional<RunningApplication> X11Workspace::FrontmostApplication() const
{
    const std::optional<qint64> pid = FrontmostProcess();
    if (!pid) {
        return std::nullopt;
    }
    // The application is matched by process in the client list. A frontmost process with no window
    // listed in _NET_CLIENT_LIST gives none.
    for (const RunningApplication& application : RunningApplications()) {
        if (application.ProcessIdentifier == *pid) {
            return application;
        }
    }
    return std::nullopt;
}

std::vector<RunningApplication> X11Workspace::RunningApplications() const
{
    std::vector<RunningApplication> applications;
    for (const ClientWindow& client : ClientWindows(WindowList(atoms_[NetClientList]))) {
        auto known =
            std::find_if(applications.begin(), applications.end(),
                         [&client](const RunningApplication& application) {
                             return application.ProcessIdentifier == client.ProcessIdentifier;
                         });
        // One entry is kept per process. Any ordinary window of a process makes it Regular. For
        // example, a process whose first window is a toolbar and whose second is normal starts as
        // Other and ends as Regular.
        if (known == applications.end()) {
            applications.push_back(
                {client.ProcessIdentifier, false,
                 client.Ordinary ? ActivationPolicy::Regular : ActivationPolicy::Other});
        } else if (client.Ordinary) {
            known->Policy = ActivationPolicy::Regular;
        }
    }
    return applications;
}

void X11Workspace::Activate(const RunningApplication& application, quint32 timestamp)
{
    // _NET_CLIENT_LIST_STACKING is ordered from bottom to top, so the application's topmost window
    // gets the last request. Window managers without it fall back to the client list, which is in
    // mapping order.
    std::vector<xcb_window_t> stacking = WindowList(atoms_[NetClientListStacking]);
    if (stacking.empty()) {
        stacking = WindowList(atoms_[NetClientList]);
    }
    // This is the requestor's currently active window, the third datum of a _NET_ACTIVE_WINDOW
    // request.
    const xcb_window_t active = ActiveWindow();
    for (const ClientWindow& client : ClientWindows(stacking)) {
        // Minimised and non-ordinary windows of the process are skipped, so an application whose
        // windows are all minimised gets no request at all.
        if (client.ProcessIdentifier != application.ProcessIdentifier || !client.Ordinary ||
            IsMinimised(client.Window)) {
            continue;
        }
        // Source indication 2 says the request comes from a tool acting for the user, which the
        // window manager honours without its focus-stealing checks.
        SendToWindowManager(client.Window, atoms_[NetActiveWindow], {2, timestamp, active});
    }
    // xcb only buffers the requests, and this sends them now.
    xcb_flush(x11_.Connection);
}

void X11Workspace::ActivateOnCurrentDesktop(WId id, quint32 timestamp)
{
    // The desktop number of a window shown on every desktop.
    constexpr quint32 AllDesktops = 0xFFFFFFFF;
    const auto window = xcb_window_t(id);
    // When either desktop number is unknown, the window is not moved and only activated.
    const std::optional<quint32> current = Desktop(x11_.Root, atoms_[NetCurrentDesktop]);
    const std::optional<quint32> desktop = Desktop(window, atoms_[NetWmDesktop]);
    // A window manager answers a request to activate a window on another desktop by switching
    // to that desktop, or (openbox) only by marking the window as wanting attention; moved
    // first, the window comes to the user instead. Source indication 2, as in Activate, for
    // both requests.
    if (current && desktop && *desktop != AllDesktops && *desktop != *current) {
        SendToWindowManager(window, atoms_[NetWmDesktop], {*current, 2, 0});
    }
    SendToWindowManager(window, atoms_[NetActiveWindow], {2, timestamp, ActiveWindow()});
    xcb_flush(x11_.Connection);
}

void X11Workspace::MinimizeOtherApplications()
{
    // The application's own windows stay as they are, as do other processes' non-ordinary windows
    // such as docks and panels.
    const qint64 self = QCoreApplication::applicationPid();
    for (const ClientWindow& client : ClientWindows(WindowList(atoms_[NetClientList]))) {
        if (client.ProcessIdentifier == self || !client.Ordinary) {
            continue;
        }
        // The ICCCM request to iconify a window: WM_CHANGE_STATE with IconicState (3).
        SendToWindowManager(client.Window, atoms_[WmChangeState], {3, 0, 0});
    }
    xcb_flush(x11_.Connection);
}

bool X11Workspace::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // Qt passes other kinds of native event on other platforms and for other sources. Only xcb
    // events are read here.
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event delivered by SendEvent, so it is masked off to
    // match both kinds.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (property->window != x11_.Root || property->atom != atoms_[NetActiveWindow]) {
        return false;
    }
    const std::optional<RunningApplication> frontmost = FrontmostApplication();
    const std::optional<qint64> pid =
        frontmost ? std::optional(frontmost->ProcessIdentifier) : std::nullopt;
    // The signal is sent only when the process changes. A move to no known application stores none
    // without signalling, so the next real application signals again.
    if (pid != activeProcess_) {
        activeProcess_ = pid;
        if (frontmost) {
            Q_EMIT DidActivateApplication(*frontmost);
        }
    }
    // This is always false, so Qt and any other filter still get the event.
    return false;
}

void X11Workspace::SendToWindowManager(xcb_window_t window, xcb_atom_t type,
                                       std::array<quint32, 3> data) const
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    // EWMH and ICCCM client messages carry 32-bit data. The unused items of data32 stay zero.
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    // A message to the root window with these masks goes to whoever selects SubstructureRedirect
    // there, which is the window manager. The 0 stops it propagating, and callers flush
    // afterwards.
    xcb_send_event(x11_.Connection, 0, x11_.Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

} // namespace Vellumory::Platform
