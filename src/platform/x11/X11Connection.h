#pragma once

// Qt's own connection to the X server and the root window of its screen, for the parts of the
// platform layer that speak to the X server directly. None when the application runs on another
// platform (offscreen, Wayland).

#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace Vellumory::Platform {

struct X11Connection
{
    xcb_connection_t* Connection = nullptr;
    xcb_window_t Root = XCB_WINDOW_NONE;
};

std::optional<X11Connection> CurrentX11Connection();

// A platform service made for the display the application runs on: its X11 implementation on
// X11, else the one that does nothing. Each service chooses once, when it is made.
template <typename Service, typename OnX11, typename Elsewhere, typename Parent>
Service* MakeForDisplay(Parent* parent)
{
    if (const std::optional<X11Connection> x11 = CurrentX11Connection()) {
        return new OnX11(*x11, parent);
    }
    return new Elsewhere(parent);
}

// Interns the atoms of the given names in one round trip; an atom the server refuses is
// XCB_ATOM_NONE.
std::vector<xcb_atom_t> InternAtoms(xcb_connection_t* connection,
                                    const std::vector<const char*>& names);

// Sends a request made with a *_checked call and waits for its answer; true when the server
// accepted it. A refusal is consumed here, so it never reaches Qt's error reporting.
bool Accepted(xcb_connection_t* connection, xcb_void_cookie_t cookie);

} // namespace Vellumory::Platform
