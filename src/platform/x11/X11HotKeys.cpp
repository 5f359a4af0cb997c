#include "platform/x11/X11HotKeys.h"

#include "platform/x11/X11Keys.h"

#include <QGuiApplication>
#include <QWindow>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb_keysyms.h>

namespace Vellumory::Platform {

namespace {

// The eight core modifier bits of an event's state; the rest are pointer buttons and the XKB
// group.
constexpr quint16 CoreModifierBits = 0xFF;

// XKB's events share one event number; the second byte tells their kind. Only the two kinds that
// report a new key map matter here, so the numbers stand written out rather than pulling in the
// whole XKB client library.
constexpr quint8 XkbNewKeyboardNotify = 0;
constexpr quint8 XkbMapNotify = 1;

struct KeySymbolsFree
{
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};
using KeySymbols = std::unique_ptr<xcb_key_symbols_t, KeySymbolsFree>;

std::vector<xcb_keycode_t> KeyCodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t keySym)
{
    std::vector<xcb_keycode_t> codes;
    xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keySym);
    for (xcb_keycode_t* code = found; code && *code != XCB_NO_SYMBOL; ++code) {
        if (std::find(codes.begin(), codes.end(), *code) == codes.end()) {
            codes.push_back(*code);
        }
    }
    std::free(found);
    return codes;
}

// CapsLock is always the Lock bit; NumLock and ScrollLock sit on whichever Mod bits the
// modifier map gives their keys.
quint16 LockModifiers(xcb_connection_t* connection, xcb_key_symbols_t* symbols)
{
    quint16 locks = XCB_MOD_MASK_LOCK;
    std::vector<xcb_keycode_t> lockKeys = KeyCodesOf(symbols, XK_Num_Lock);
    const std::vector<xcb_keycode_t> scrollKeys = KeyCodesOf(symbols, XK_Scroll_Lock);
    lockKeys.insert(lockKeys.end(), scrollKeys.begin(), scrollKeys.end());

    xcb_get_modifier_mapping_reply_t* map =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (!map) {
        return locks;
    }
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(map);
    const int perModifier = map->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t key = keys[modifier * perModifier + i];
            if (key != 0 && std::find(lockKeys.begin(), lockKeys.end(), key) != lockKeys.end()) {
                locks |= quint16(1u << modifier);
            }
        }
    }
    std::free(map);
    return locks;
}

// Every combination of the given bits, the empty one first.
std::vector<quint16> Combinations(quint16 bits)
{
    std::vector<quint16> combinations{0};
    for (quint16 bit = 1; bit != 0 && bit <= bits; bit = quint16(bit << 1)) {
        if (bits & bit) {
            const std::size_t count = combinations.size();
            for (std::size_t i = 0; i < count; ++i) {
                combinations.push_back(combinations[i] | bit);
            }
        }
    }
    return combinations;
}

} // namespace

X11HotKeys::X11HotKeys(const X11Connection& x11, QObject* parent) : HotKeys(parent), x11_(x11)
{
    // Qt asks for the XKB keyboard notices on this connection, and the server then sends XKB's
    // map notices in place of the core MappingNotify.
    constexpr char XkbName[] = "XKEYBOARD";
    xcb_query_extension_reply_t* xkb = xcb_query_extension_reply(
        x11_.Connection, xcb_query_extension(x11_.Connection, sizeof XkbName - 1, XkbName),
        nullptr);
    if (xkb && xkb->present) {
        xkbFirstEvent_ = xkb->first_event;
    }
    std::free(xkb);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

void X11HotKeys::GrabShortcut()
{
    const std::optional<Shortcut> shortcut = Registered();
    if (!shortcut) {
        return;
    }
    const std::optional<quint8> keyCode = XKeyCodeOfMacKeyCode(shortcut->KeyCode);
    if (!keyCode) {
        return;
    }
    xcb_connection_t* connection = x11_.Connection;
    const KeySymbols symbols(xcb_key_symbols_alloc(connection));
    if (!symbols) {
        return;
    }
    modifiers_ = XModifierMask(shortcut->Modifiers);
    lockModifiers_ = LockModifiers(connection, symbols.get()) & ~modifiers_;

    struct Request
    {
        Grab Wanted;
        xcb_void_cookie_t Cookie;
    };
    std::vector<Request> requests;
    for (quint16 locks : Combinations(lockModifiers_)) {
        const quint16 modifiers = modifiers_ | locks;
        requests.push_back({{*keyCode, modifiers},
                            xcb_grab_key_checked(connection, 0, x11_.Root, modifiers, *keyCode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
    }
    for (const Request& request : requests) {
        if (Accepted(connection, request.Cookie)) {
            grabs_.push_back(request.Wanted);
        }
    }
}

void X11HotKeys::UngrabShortcut()
{
    held_ = false;
    Ungrab(grabs_);
    grabs_.clear();
}

void X11HotKeys::Regrab()
{
    std::vector<Grab> previous;
    previous.swap(grabs_);
    GrabShortcut();
    std::erase_if(previous, [this](const Grab& grab) {
        return std::find(grabs_.begin(), grabs_.end(), grab) != grabs_.end();
    });
    Ungrab(previous);
}

void X11HotKeys::Ungrab(const std::vector<Grab>& grabs) const
{
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(grabs.size());
    for (const Grab& grab : grabs) {
        cookies.push_back(
            xcb_ungrab_key_checked(x11_.Connection, grab.KeyCode, x11_.Root, grab.Modifiers));
    }
    for (xcb_void_cookie_t cookie : cookies) {
        Accepted(x11_.Connection, cookie);
    }
}

bool X11HotKeys::IsGrabbedKey(xcb_keycode_t keyCode) const
{
    return std::any_of(grabs_.begin(), grabs_.end(),
                       [keyCode](const Grab& grab) { return grab.KeyCode == keyCode; });
}

bool X11HotKeys::PassToApplication(xcb_key_press_event_t& key, bool press)
{
    if (press) {
        const QWindow* focus = QGuiApplication::focusWindow();
        passedTo_ = PassesToApplication() && focus ? xcb_window_t(focus->winId())
                                                   : xcb_window_t(XCB_WINDOW_NONE);
    }
    if (passedTo_ == XCB_WINDOW_NONE) {
        return false;
    }
    // Qt hands a key event for one of its windows to that window's focus widget; the grab sent
    // it to the root window, which Qt leaves alone.
    key.event = passedTo_;
    key.child = XCB_WINDOW_NONE;
    if (!press) {
        passedTo_ = XCB_WINDOW_NONE;
    }
    return true;
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const quint8 type = event->response_type & ~0x80;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (key->event != x11_.Root || !IsGrabbedKey(key->detail)) {
            return false;
        }
        if (PassToApplication(*static_cast<xcb_key_press_event_t*>(message),
                              type == XCB_KEY_PRESS)) {
            return false;
        }
        if (type == XCB_KEY_RELEASE) {
            held_ = false;
            lastRelease_.emplace(key->detail, key->time);
            return false;
        }
        const bool repeated = lastRelease_ == std::pair(key->detail, key->time);
        lastRelease_.reset();
        if (repeated) {
            held_ = true;
        } else if ((key->state & CoreModifierBits & ~lockModifiers_) == modifiers_ && !held_) {
            held_ = true;
            Q_EMIT Pressed(key->time);
        }
    } else if (type == XCB_MAPPING_NOTIFY) {
        if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request !=
            XCB_MAPPING_POINTER) {
            Regrab();
        }
    } else if (xkbFirstEvent_ != 0 && type == xkbFirstEvent_) {
        const quint8 xkbType = reinterpret_cast<const quint8*>(event)[1];
        if (xkbType == XkbMapNotify || xkbType == XkbNewKeyboardNotify) {
            Regrab();
        }
    }
    // Qt still sees the key press, so that it takes the press's time as the user's last
    // interaction and the window shown for it may take the focus.
    return false;
}

} // namespace Vellumory::Platform
