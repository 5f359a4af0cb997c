/*
 * Finds Qt's xcb connection and the root window of its screen. It also wraps two request patterns
 * the X11 services share: sending every atom lookup before waiting for any reply, and checking a
 * void request synchronously so that its error is consumed here.
 */
#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

namespace Vellumory::Platform {

std::optional<X11Connection> CurrentX11Connection()
{
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11->connection();
    // Qt opens its connection on the screen that DISPLAY names; its root is ours.
    int screenNumber = 0;
    char* host = nullptr;
    int display = 0;
    // With a null name, xcb_parse_display reads DISPLAY; for example ":0.1" gives screen 1. When
    // parsing fails, screen 0 is used.
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0) {
        screenNumber = 0;
    }
    std::free(host);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The loop stops on the last screen, so a screen number beyond the count falls back to the
    // last root instead of running past the list.
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        return std::nullopt;
    }
    return X11Connection{connection, screens.data->root};
}

std::vector<xcb_atom_t> InternAtoms(xcb_connection_t* connection,
                                    const std::vector<const char*>& names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const char* name : names) {
        cookies.push_back(xcb_intern_atom(connection, 0, std::strlen(name), name));
    }
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(names.size());
    for (xcb_intern_atom_cookie_t cookie : cookies) {
        xcb_generic_error_t* error = nullptr;
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, &error);
        // A failed lookup still fills its slot with XCB_ATOM_NONE, so the atoms stay aligned index
        // for index with the names.
        atoms.push_back(reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
        std::free(reply);
        std::free(error);
    }
    return atoms;
}

bool Accepted(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    const bool accepted = error == nullptr;
    std::free(error);
    return accepted;
}

} // namespace Vellumory::Platform
